#pragma once
// The window back end: a resizable portrait window with vsync and high-DPI drawing, the real
// clock, SDL input devices, SDL_mixer sound, the SQLite store and the frame loop. The picture is
// letterboxed at any window size. Losing or regaining the window's focus (or, on a phone, going to
// the background) is reported to the game, and whatever was held is let go on losing it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Services.h"
#include "SdlHandles.h"
#include "TextRenderer.h"

union SDL_Event;

namespace engine {

class RenderSystem;
class Scene;
class SdlApplication;
class SdlAudio;
class SdlInput;

struct SdlWindowOptions {
    /// Window size in screen units (pixels unless the desktop scales).
    int width = kDefaultScreenWidth;
    int height = kDefaultScreenHeight;
    bool fullscreen = false;
    std::string title = "Twinfall";
    /// Folder of the SQLite store; empty uses the per-user data folder.
    std::string dataDir;
    uint64_t seed = 1;
    /// Frames a second to hold the loop at, with vsync off; 0: the display's rate by vsync.
    int framesPerSecond = 0;
    FontSettings fonts;
    /// Called on the main thread after values reach the store's file (the browser copies the file
    /// to lasting storage then); empty for none.
    std::function<void()> onStoreCommitted;
    /// Called after every frame is presented with its index (0 first) and the milliseconds from
    /// the start of its turn of the loop to the end of its work, after presenting (the wait that
    /// paces the loop excluded).
    std::function<void(long frame, double milliseconds)> frameDone;
};

class SdlWindowRunner {
public:
    /// Opens the window, the renderer, the fonts and the sound; see ok() and error().
    explicit SdlWindowRunner(SdlWindowOptions options = {});
    ~SdlWindowRunner();
    SdlWindowRunner(const SdlWindowRunner&) = delete;
    SdlWindowRunner& operator=(const SdlWindowRunner&) = delete;

    bool ok() const { return error_.empty(); }
    /// Why the window could not open: no font, or no display.
    const std::string& error() const { return error_; }
    /// True when the failure is the missing display (the command line then suggests other modes).
    bool noDisplay() const { return noDisplay_; }

    Engine& engine() { return *engine_; }
    Services& services() { return services_; }
    SdlApplication& app() { return *app_; }
    SdlAudio& audio() { return *audio_; }
    SdlInput& input() { return *input_; }
    TextRenderer& text() { return *text_; }
    RenderSystem& renderSystem() { return *render_; }
    SDL_Window* window() const { return window_.get(); }
    /// The renderer SDL chose ("opengl", "software"...).
    const std::string& rendererName() const { return rendererName_; }

    /// Loads a registered scene now; false when there is none of that name.
    bool Load(const std::string& name);
    /// One turn of the loop: events, a frame, drawing and presenting. False once the game quits.
    bool Step();
    /// Runs until the game quits or a limit is reached (negative: none); returns the frames run.
    /// `beforeFrame`, when given, is called with the current scene before every frame.
    long Run(long maxFrames = -1, double maxSeconds = -1, const std::function<void(Scene&)>& beforeFrame = {});
    /// Milliseconds from the start of the constructor to the first frame on screen; -1 before it.
    double firstFrameMilliseconds() const { return firstFrameMs_; }

private:
    void HandleEvent(const SDL_Event& e);
    void UpdateGeometry();

    SdlWindowOptions options_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastFrame_;
    std::string error_;
    bool noDisplay_ = false;
    bool videoStarted_ = false;
    WindowPtr window_;
    RendererPtr renderer_;
    std::string rendererName_;
    bool vsync_ = false;
    double firstFrameMs_ = -1;
    long frames_ = 0;
    Services services_;
    SystemClock clock_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<SdlApplication> app_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine
