/*
 * Ties the game to the web page that hosts it: saved files, canvas size, the frame loop and a few
 * functions the page's script can call. In an Emscripten build, saved files sit in an in-memory
 * folder that is filled from IndexedDB at load and written back on request or when the page is
 * left. The exported functions that ask about the scene or the store reach the game through the
 * runner given to Expose, and give an empty name or 0 until it is set. In other builds the frame
 * loop blocks, files count as ready at once and the rest does nothing.
 */
#include "engine/WebPage.h"

#include "engine/Scene.h"
#include "SdlWindowRunner.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine::web {

#ifdef __EMSCRIPTEN__

namespace {

std::function<void()>& ReadyCallback() {
    static std::function<void()> ready;
    return ready;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void twinfall_persistent_files_loaded() {
    // The callback is moved out and its slot cleared before the call, so it runs once per load and
    // may itself fill the slot again.
    std::function<void()> ready = std::move(ReadyCallback());
    ReadyCallback() = nullptr;
    if (ready) ready();
}

// Returns before the files are loaded, since IndexedDB answers asynchronously. Code that needs
// saved values belongs in `ready`, which is also called when the read fails.
void LoadPersistentFiles(std::function<void()> ready) {
    ReadyCallback() = std::move(ready);
    // One write-back runs at a time; a write asked for meanwhile runs after it, so the last value
    // always reaches IndexedDB. Hiding or leaving the page writes back at once.
    EM_ASM(
        {
            const folder = UTF8ToString($0);
            FS.mkdir(folder);
            FS.mount(IDBFS, {}, folder);
            let busy = false;
            let again = false;
            const write = () => {
                if (busy) {
                    again = true;
                    return;
                }
                busy = true;
                FS.syncfs(false, (error) => {
                    if (error) console.error("twinfall: records could not be written to IndexedDB", error);
                    busy = false;
                    if (again) {
                        // Cleared before the next write starts, so a request made during that
                        // write is noted anew. Three requests during one write lead to a single
                        // further write.
                        again = false;
                        write();
                    }
                });
            };
            // Leaving the page gives write()'s round trips no time, and a tab closed at once can
            // drop even a transaction made in its last moment. So the store commits what it still
            // holds, and a copy of every file goes to localStorage, which is written at once; the
            // next load takes any file the copy holds newer than IndexedDB's (`restoreLeftFiles`).
            const leftFilesKey = "twinfall-files-at-leave";
            const writeNow = () => {
                _twinfall_flush_store();
                try {
                    const files = [];
                    // getLocalSet calls back before it returns, so `files` is filled by the time
                    // it is stored below, and an error thrown inside reaches the catch.
                    IDBFS.getLocalSet({mountpoint : folder}, (error, local) => {
                        if (error) throw error;
                        for (const path of Object.keys(local.entries)) {
                            const stat = FS.stat(path);
                            if (!FS.isFile(stat.mode)) continue;
                            const bytes = FS.readFile(path);
                            let text = "";
                            // Each byte becomes one call argument, and engines limit how many a
                            // call may take, hence blocks of 32768. The result has one character
                            // per byte, none above 255, as btoa requires.
                            for (let i = 0; i < bytes.length; i += 0x8000)
                                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                            files.push({path : path, time : stat.mtime.getTime(), data : btoa(text)});
                        }
                    });
                    localStorage.setItem(leftFilesKey, JSON.stringify(files));
                } catch (error) {
                    console.error("twinfall: records could not be copied as the page was left", error);
                }
                write();
            };
            const restoreLeftFiles = () => {
                let restored = 0;
                try {
                    const files = JSON.parse(localStorage.getItem(leftFilesKey) || "[]");
                    for (const file of files) {
                        if (typeof file.path !== "string" || !file.path.startsWith(folder + "/")) continue;
                        // Stays -1 when the file does not exist, so the copy is restored; a file
                        // with an equal or later time is kept.
                        let known = -1;
                        try {
                            known = FS.stat(file.path).mtime.getTime();
                        } catch (missing) {
                        }
                        if (known >= file.time) continue;
                        const text = atob(file.data);
                        const bytes = new Uint8Array(text.length);
                        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
                        FS.mkdirTree(file.path.substring(0, file.path.lastIndexOf("/")));
                        FS.writeFile(file.path, bytes);
                        // Writing the file stamps it with the present time, so the saved time is
                        // put back. Once stored, the file ties with this same copy at the next
                        // load and is not restored again.
                        FS.utime(file.path, file.time, file.time);
                        ++restored;
                    }
                } catch (error) {
                    console.error("twinfall: the copy made as the page was left could not be read", error);
                }
                if (restored) write();
            };
            Module.twinfallPersist = write;
            document.addEventListener("visibilitychange", () => {
                if (document.visibilityState === "hidden") writeNow();
            });
            window.addEventListener("pagehide", writeNow);
            FS.syncfs(true, (error) => {
                if (error) console.error("twinfall: records could not be read from IndexedDB", error);
                restoreLeftFiles();
                _twinfall_persistent_files_loaded();
            });
        },
        kPersistentFolder);
}

void PersistSoon() {
    EM_ASM({
        if (Module.twinfallPersist) Module.twinfallPersist();
    });
}

void FirstFrameShown() {
    EM_ASM({
        if (typeof Module.twinfallFirstFrame === "function") Module.twinfallFirstFrame();
    });
}

// Sets the size and returns true only when it differs from the last one reported; otherwise
// `width` and `height` are left untouched. The pixel limit lowers the ratio by a square root
// because it acts on both sides: a 1000 by 500 canvas with ratio 2 and a limit of 1000000 pixels
// gets ratio 1.414, so 1414 by 707. The floor of 0.25 comes last and wins over both limits.
bool FitCanvas(double maxRatio, double maxPixels, int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (cssWidth < 1 || cssHeight < 1) return false;
    double ratio = std::min(emscripten_get_device_pixel_ratio(), maxRatio);
    ratio = std::min(ratio, std::sqrt(maxPixels / (cssWidth * cssHeight)));
    ratio = std::max(ratio, 0.25);
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    static int lastWidth = 0, lastHeight = 0;
    if (w == lastWidth && h == lastHeight) return false;
    lastWidth = width = w;
    lastHeight = height = h;
    return true;
}

namespace {
std::function<bool()>& FrameFunction() {
    static std::function<bool()> frame;
    return frame;
}
SdlWindowRunner*& Exposed() {
    static SdlWindowRunner* runner = nullptr;
    return runner;
}
long& FramesDrawn() {
    static long frames = 0;
    return frames;
}
}  // namespace

// On the web this returns at once and the browser calls the loop later, at its own frame rate. The
// function is therefore kept in a static, and whatever it refers to must outlive the caller. A
// false result ends the loop.
void RunFrames(std::function<bool()> frame) {
    FrameFunction() = std::move(frame);
    emscripten_set_main_loop(
        [] {
            ++FramesDrawn();
            if (!FrameFunction()()) emscripten_cancel_main_loop();
        },
        0, 0);
}

void Expose(SdlWindowRunner& runner) { Exposed() = &runner; }

extern "C" EMSCRIPTEN_KEEPALIVE long twinfall_frame_count() { return FramesDrawn(); }

extern "C" EMSCRIPTEN_KEEPALIVE const char* twinfall_scene_name() {
    // Static so that the returned pointer outlives the call; it holds until the next call replaces
    // the name.
    static std::string name;
    SdlWindowRunner* runner = Exposed();
    name = runner && runner->engine().scene() ? runner->engine().scene()->name() : std::string();
    return name.c_str();
}

/// The page is being left: values still waiting are committed now (the commit asks for a write-back).
extern "C" EMSCRIPTEN_KEEPALIVE void twinfall_flush_store() {
    SdlWindowRunner* runner = Exposed();
    if (runner && runner->services().store) runner->services().store->Flush(100);
}

extern "C" EMSCRIPTEN_KEEPALIVE int twinfall_store_get(const char* key) {
    SdlWindowRunner* runner = Exposed();
    if (!runner || !key || !runner->services().store) return 0;
    return runner->services().store->GetInt(key, 0);
}

#else

void RunFrames(std::function<bool()> frame) {
    while (frame && frame()) {
    }
}
void Expose(SdlWindowRunner&) {}
void LoadPersistentFiles(std::function<void()> ready) {
    if (ready) ready();
}
void PersistSoon() {}
void FirstFrameShown() {}
bool FitCanvas(double, double, int&, int&) { return false; }

#endif

}  // namespace engine::web
