#pragma once
// The browser build's ties to its page. Everything here does nothing outside the browser, so
// callers need no conditions of their own.
//
// Files under the persistent folder live in the page's IndexedDB: they are read into memory once,
// before the game starts, and written back shortly after every store write. When the page is
// hidden or left (`visibilitychange`, `pagehide`) the store commits what it still holds and the
// folder is also copied to localStorage, which is written before the handler returns: a tab closed
// the moment a record is made loses nothing, and the next load takes whichever copy is newer.

#include <functional>

namespace engine {
class SdlWindowRunner;
}

namespace engine::web {

/// The folder kept in IndexedDB: the data folder SDL reports on the web lies inside it.
inline constexpr const char* kPersistentFolder = "/libsdl";

/// Mounts the persistent folder, reads it from IndexedDB and then calls `ready` (at once outside
/// the browser, before this returns). In the browser `ready` runs once, after this call has returned.
void LoadPersistentFiles(std::function<void()> ready);

/// Writes the persistent folder back to IndexedDB soon (writes asked for together are merged);
/// the store calls it after each commit.
void PersistSoon();

/// Tells the page that the first frame is on screen (it hides its loading screen).
void FirstFrameShown();

/// Sizes the page's canvas backing store for the canvas's size on the page: the device's pixel
/// ratio, at most `maxRatio`, and no more than `maxPixels` in all. Writes the size in pixels to
/// `width`/`height` and returns true when it changed. Outside the browser: false, nothing written.
bool FitCanvas(double maxRatio, double maxPixels, int& width, int& height);

/// Hands the frame loop to the browser: `frame` runs once per animation frame until it returns
/// false. Returns at once; the runner must outlive the page. Outside the browser: runs `frame`
/// until it returns false, then returns.
void RunFrames(std::function<bool()> frame);

/// Lets the page's scripts (and its tests) read the running game: the exported functions
/// `twinfall_frame_count()`, `twinfall_scene_name()` and `twinfall_store_get(key)`.
void Expose(SdlWindowRunner& runner);

}  // namespace engine::web
