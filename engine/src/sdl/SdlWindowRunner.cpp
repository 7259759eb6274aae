#include "SdlWindowRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <thread>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "RenderSystem.h"
#include "SdlApplication.h"
#include "SdlAudio.h"
#include "SdlInput.h"
#include "engine/SqliteStore.h"
#include "engine/WebPage.h"

namespace engine {

namespace {
double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// True on Linux with no GPU render node (a virtual display, a container), unless the user chose
/// a renderer with SDL_RENDER_DRIVER.
bool NoGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}
}  // namespace

SdlWindowRunner::SdlWindowRunner(SdlWindowOptions options)
    : options_(std::move(options)), started_(std::chrono::steady_clock::now()) {
    // Finding and opening the fonts (fontconfig, FreeType) needs nothing from SDL's video, so it
    // runs while the window and its renderer are made, which take the longest.
    auto fonts = platform::Background([settings = options_.fonts] { return std::make_unique<TextRenderer>(settings); });
    const auto waitForFonts = [&] {
        text_ = fonts.get();
        if (!text_->ok()) error_ = text_->error();
        return text_->ok();
    };

    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, options_.framesPerSecond > 0 ? "0" : "1");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string why = SDL_GetError();
        // Without fonts there is nothing to show on any display: that message comes first.
        if (!waitForFonts()) return;
        noDisplay_ = true;
        error_ = "no display to open a window on (" + why + ")";
        return;
    }
    videoStarted_ = true;
    // With no display SDL falls back to a driver that shows nothing, and the game would run unseen
    // for ever; only a driver the user asked for by name is taken as meant.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && !SDL_GetHint(SDL_HINT_VIDEODRIVER) &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        if (!waitForFonts()) return;
        noDisplay_ = true;
        error_ = std::string("no display to open a window on (only SDL's ") + driver + " video driver started)";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Debug(std::string("No gamepads: ") + SDL_GetError());

    // Hidden until the fonts are known to work, so a missing font never flashes an empty window.
    // In the browser the page sizes the canvas and the frame loop its backing store (see Step).
    Uint32 flags = platform::kWeb ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    int width = options_.width;
    int height = options_.height;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size, so the window covers the screen even where no window manager
        // carries out the full-screen request.
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags));
    if (!window_) {
        const std::string why = SDL_GetError();
        if (!waitForFonts()) return;
        noDisplay_ = true;
        error_ = "cannot open a window (" + why + ")";
        return;
    }
    SDL_SetWindowMinimumSize(window_.get(), 90, 160);
    if (NoGraphicsDevice()) {
        // OpenGL here would be an emulated GPU: slower to start and no faster to draw this game
        // than SDL's own software renderer writing straight to the window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    const Uint32 vsync = options_.framesPerSecond > 0 ? 0u : static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    const auto windowDone = std::chrono::steady_clock::now();
    if (!waitForFonts()) return;
    const auto fontsDone = std::chrono::steady_clock::now();
    SDL_ShowWindow(window_.get());
    if (!renderer_) {
        error_ = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    rendererName_ = info.name ? info.name : "";
    // The software renderer reports vsync but presents at once; the loop then keeps its own pace.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;

    SqliteStoreOptions storeOptions;
    // In the browser the file lives in IndexedDB: each commit is also written back there.
    storeOptions.onCommitted = [then = options_.onStoreCommitted] {
        if (then) then();
        web::PersistSoon();
    };
    if (options_.dataDir.empty()) {
        store_ = std::make_unique<SqliteStore>(DefaultDataFolder() + "twinfall.db", storeOptions);
    } else {
        std::string dir = options_.dataDir;
        if (dir.back() != '/') dir += '/';
        store_ = std::make_unique<SqliteStore>(dir + "twinfall.db", storeOptions);
    }
    input_ = std::make_unique<SdlInput>(services_.input);
    app_ = std::make_unique<SdlApplication>(input_.get());
    // The sound device opens after the first frame is on screen: failing over to the dummy
    // driver can take a tenth of a second, which the window need not wait for.
    audio_ = std::make_unique<SdlAudio>(SdlAudio::Open::Later);
    render_ = std::make_unique<RenderSystem>(renderer_.get(), *text_);
    services_.store = store_.get();
    services_.audio = audio_.get();
    services_.app = app_.get();
    services_.clock = &clock_;
    services_.random.Seed(options_.seed);
    engine_ = std::make_unique<Engine>(services_);
    UpdateGeometry();
    char line[200];
    std::snprintf(line, sizeof line,
                  "Start-up: window and renderer %.1f ms, then fonts ready %.1f ms later, store %.1f ms",
                  Milliseconds(windowDone - started_), Milliseconds(fontsDone - windowDone),
                  Milliseconds(std::chrono::steady_clock::now() - fontsDone));
    Log::Debug(line);
    Log::Debug("Window open with the " + rendererName_ + " renderer" + (vsync_ ? ", vsync on" : ", no vsync"));
}

SdlWindowRunner::~SdlWindowRunner() {
    // The scene's sources stop their voices, so the scene goes before the sound.
    engine_.reset();
    render_.reset();
    if (text_) text_->ClearCache();
    renderer_.reset();
    window_.reset();
    audio_.reset();
    app_.reset();
    input_.reset();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    text_.reset();
}

bool SdlWindowRunner::Load(const std::string& name) { return engine_ && engine_->LoadNow(name); }

void SdlWindowRunner::UpdateGeometry() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
    input_->SetGeometry(ww, wh, pw, ph);
    engine_->SetScreen(pw, ph);
}

void SdlWindowRunner::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            app_->Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_->SetFocus(true);
            // A hidden or minimised window (a browser tab in the background) is away as well,
            // whether or not the system also reports the focus as lost.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                engine_->SetFocus(false);
                input_->ReleaseHeld();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_->SetFocus(false);
            input_->ReleaseHeld();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_->SetFocus(true);
            break;
        case SDL_LOCALECHANGED:
            app_->RefreshLanguage();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            render_->ReleaseTextures();
            break;
        default:
            if (!audio_->Handle(e)) input_->Handle(e);
            break;
    }
}

bool SdlWindowRunner::Step() {
    if (!ok()) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // A phone at three pixels a point would draw nine times the pixels for a picture the eye
    // barely tells apart: the backing store stops at twice the page's size and a full-HD picture.
    if (int w = 0, h = 0; web::FitCanvas(2.0, 1080.0 * 1920.0, w, h)) SDL_SetWindowSize(window_.get(), w, h);
    UpdateGeometry();
    const auto now = std::chrono::steady_clock::now();
    float dt = frames_ == 0 ? 1.0f / 60.0f : static_cast<float>(Milliseconds(now - lastFrame_) / 1000.0);
    lastFrame_ = now;
    engine_->Frame(std::clamp(dt, 0.0f, 0.25f));
    if (app_->quitRequested()) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    render_->Draw(engine_->scene(), w, h);
    SDL_RenderPresent(renderer_.get());
    const long frame = frames_;
    ++frames_;
    if (firstFrameMs_ < 0) {
        firstFrameMs_ = Milliseconds(std::chrono::steady_clock::now() - started_);
        char line[200];
        std::snprintf(
            line, sizeof line,
            "First frame on screen %.1f ms after opening (fonts loaded; drawing it took %.1f ms, %dx%d pixels)",
            firstFrameMs_, Milliseconds(std::chrono::steady_clock::now() - now), w, h);
        Log::Debug(line);
        web::FirstFrameShown();
        audio_->OpenNow();
    }
    if (options_.frameDone) options_.frameDone(frame, Milliseconds(std::chrono::steady_clock::now() - now));
    if (platform::kWeb) {
        // The browser calls each frame at the display's rate.
    } else if (!vsync_ && options_.framesPerSecond > 0) {
        std::this_thread::sleep_until(now + std::chrono::nanoseconds(1'000'000'000 / options_.framesPerSecond));
    } else if (!vsync_) {
        // Without vsync, hold the loop near 60 frames a second instead of spinning.
        const double spent = Milliseconds(std::chrono::steady_clock::now() - now);
        if (spent < 16.0) SDL_Delay(static_cast<Uint32>(16.0 - spent));
    }
    return !app_->quitRequested();
}

long SdlWindowRunner::Run(long maxFrames, double maxSeconds, const std::function<void(Scene&)>& beforeFrame) {
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    while (ok()) {
        if (maxFrames >= 0 && frames >= maxFrames) break;
        if (maxSeconds >= 0 && Milliseconds(std::chrono::steady_clock::now() - start) >= maxSeconds * 1000.0) break;
        if (beforeFrame && engine_->scene()) beforeFrame(*engine_->scene());
        const bool more = Step();
        ++frames;
        if (!more) break;
    }
    return frames;
}

}  // namespace engine
