#include "engine/WebPage.h"

#include "engine/Scene.h"
#include "engine/SdlWindowRunner.h"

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
    std::function<void()> ready = std::move(ReadyCallback());
    ReadyCallback() = nullptr;
    if (ready) ready();
}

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
                        again = false;
                        write();
                    }
                });
            };
            Module.twinfallPersist = write;
            document.addEventListener("visibilitychange", () => {
                if (document.visibilityState === "hidden") write();
            });
            window.addEventListener("pagehide", write);
            FS.syncfs(true, (error) => {
                if (error) console.error("twinfall: records could not be read from IndexedDB", error);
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
    static std::string name;
    SdlWindowRunner* runner = Exposed();
    name = runner && runner->engine().scene() ? runner->engine().scene()->name() : std::string();
    return name.c_str();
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
