/*
 * Turns the program's arguments into Options, checks that they make sense together, and starts the
 * way of running they ask for. Main parses first and stops with status 2 on an error; otherwise
 * Run picks one path: help, version, level check, replay, autoplay, screenshot, window or the
 * plain headless loop at its end. The paths that need no game service branch off before it is set
 * up. PrepareGame readies an engine before a scene is loaded, and an empty name from it means the
 * run must stop. In the browser, Main returns at once and Run starts later from a callback.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <set>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

#include "Autoplay.h"
#include "DemoScene.h"
#include "Replays.h"
#include "WindowMode.h"
#include "core/Names.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SqliteStore.h"
#include "engine/WebPage.h"
#include "art/Art.h"
#include "online/OnlineServices.h"
#include "online/BoardProtocol.h"
#ifdef TWINFALL_BOARD_CLIENT
#include "online/BoardGameService.h"
#include "online/BoardRunFeed.h"
#endif
#include "scenes/Scenes.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {

/// Plainly written numbers only: digits, and for a number of seconds one decimal point between
/// digits. No sign, space, exponent, hexadecimal, infinity or NaN, which the standard readers take.
bool PlainDigits(std::string_view text) {
    // The test for empty text is needed because all_of is true for an empty range; it is what
    // refuses ".5" and "5.", where one side of the point is missing.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the whole text or fails. Callers must go by the result and not by `out`, which a failed
// read of a decimal number may already have changed.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        const auto dot = text.find('.');
        // Without a point, dot is npos and substr(0, npos) is the whole text, so "12" is checked
        // in one piece. For "12.5" this checks "12" and the next line "5"; in "1.2.3" the second
        // part is "2.3", whose point is refused.
        if (!PlainDigits(std::string_view(text).substr(0, dot))) return false;
        if (dot != std::string::npos && !PlainDigits(std::string_view(text).substr(dot + 1))) return false;
        // Checked above to be plain decimal, which strtod reads the same in the "C" locale the
        // program runs in (the browser build's library has no from_chars for floating point).
        char* end = nullptr;
        out = static_cast<T>(std::strtod(text.c_str(), &end));
        // A very long row of digits passes the digit check but overflows to infinity, which
        // isfinite turns down.
        return end == text.c_str() + text.size() && std::isfinite(out);
    } else {
        if (!PlainDigits(text)) return false;
        const auto* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, out);
        // A number too large for the type, such as 99999999999 for a 32-bit int, comes back with
        // an error code rather than wrapped round.
        return ec == std::errc() && p == end;
    }
}

// Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// no number. The bounds come last in the chain, so they are tested after both numbers have been
// read. Width may be 90 to 16384 and height 160 to 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 90 && h >= 160 &&
           w <= 16384 && h <= 16384;
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kDemoScene, BuildDemoScene);
    RegisterGameScenes(engine);
}

void InstallLanguage(const Options& options, const engine::Application& app) {
    const std::string lang = options.lang;
    const engine::Application* device = &app;
    // The source is kept and called later, so it owns a copy of the language code but merely
    // points at the application, which must outlive those calls. Without --lang the device is
    // asked again at each call.
    GameTexts::SetLanguageSource([lang, device] { return lang.empty() ? device->SystemLanguage() : lang; });
}

// Reads the arguments from left to right and returns at the first error. When an option is
// repeated the last value wins. After the loop, the options given are checked against the way of
// running they add up to. The options in a result that carries an error may be half filled and
// must not be used.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Holds option names and not their values, because value() steps over those: in "--scene
    // --seed" the second word is a scene name and is not noted as an option. The std::less<> lets
    // the check below look up a string_view directly.
    std::set<std::string, std::less<>> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        given.insert(a);
        // Moves the index on to the option's argument and returns a pointer into args, or sets the
        // error and returns null at the end of the line. The name `a` stays bound to the option
        // itself, so messages still name it afterwards.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--board") {
            const std::string* v = value("the board's address (http://HOST:PORT) or off");
            if (!v) return r;
            // No user name or password: the address is kept and may be logged.
            if (*v != "off" && !board::IsBoardAddress(*v)) {
                // The comma sets the error first and then yields r as the value to return; the
                // other one-line errors below work the same way.
                return r.error = "--board needs an http:// or https:// address without a user name, or off", r;
            }
            o.board = *v;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            long n = 0;
            if (!v) return r;
            // No test for a negative number is needed, since ParseNumber refuses a sign. Zero is
            // accepted.
            if (!ParseNumber(*v, n) || n > kMaxFrames) {
                return r.error = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + *v + "'", r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            const std::string* v = value("a number of seconds");
            double s = 0;
            if (!v) return r;
            if (!ParseNumber(*v, s) || s > kMaxSeconds) {
                // The cast to int makes the message say 86400; to_string of the double would give
                // 86400.000000.
                return r.error = "--seconds needs a number from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", not '" + *v + "'", r;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return r;
            if (!ParseNumber(*v, o.seed)) return r.error = "--seed needs a whole number, not '" + *v + "'", r;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return r;
            if (v->empty()) return r.error = "--data-dir needs a folder", r;
            o.dataDir = *v;
        } else if (a == "--lang") {
            const std::string* v = value("a language code");
            if (!v) return r;
            o.lang = *v;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            const std::string* v = value("a size such as 540x960");
            if (!v) return r;
            if (!ParseSize(*v, o.width, o.height)) return r.error = "--size needs WIDTHxHEIGHT, such as 540x960, not '" + *v + "'", r;
        } else if (a == "--refresh") {
            const std::string* v = value("a number of frames a second");
            if (!v) return r;
            if (*v == "vary") {
                o.refreshVaries = true;
                // Each form of --refresh undoes the other, so the last one given counts:
                // "--refresh 60 --refresh vary" leaves 0 and varying frames, and the reverse order
                // leaves 60 and even ones.
                o.refresh = 0;
            } else if (!ParseNumber(*v, o.refresh) || o.refresh < 1 || o.refresh > 1000) {
                return r.error = "--refresh needs a whole number of frames a second from 1 to 1000, or vary, not '" + *v + "'", r;
            } else {
                o.refreshVaries = false;
            }
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file name");
            if (!v) return r;
            if (v->empty()) return r.error = "--screenshot needs a file name", r;
            o.screenshot = *v;
        } else if (a == "--frame-log") {
            const std::string* v = value("a file name");
            if (!v) return r;
            if (v->empty()) return r.error = "--frame-log needs a file name", r;
            o.frameLog = *v;
        } else if (a == "--after") {
            const std::string* v = value("a number of seconds");
            if (!v) return r;
            if (!ParseNumber(*v, o.after) || o.after > kMaxSeconds) {
                return r.error = "--after needs a number from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", not '" + *v + "'", r;
            }
        } else if (a == "--record" || a == "--replay") {
            const std::string* v = value("a file name");
            if (!v) return r;
            if (v->empty()) return r.error = a + " needs a file name", r;
            (a == "--record" ? o.record : o.replay) = *v;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return r;
            o.scene = *v;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Help and version are answered even beside options that would clash below, but an unknown
    // option or a bad value has already been refused above.
    if (o.help || o.version) return r;
    // What each way of running leaves unused: asking for it there is a mistake worth saying.
    const char* mode = nullptr;
    std::vector<std::string_view> unused;
    // The first match wins, so combinations stand before their parts: --screenshot with --replay
    // is tested before --screenshot alone. Empty file names were refused while parsing, so an
    // empty string here means the option was not given. A new option that some way of running
    // ignores has to be added to that way's list.
    if (o.checkLevels) {
        mode = "--check-levels";
        unused = {"--headless", "--autoplay", "--frames", "--seconds", "--after", "--screenshot", "--scene",
                  "--data-dir", "--seed", "--size", "--fullscreen", "--offline", "--lang", "--refresh",
                  "--frame-log", "--record", "--replay", "--board"};
    } else if (!o.screenshot.empty() && !o.replay.empty()) {
        // The picture shows the recorded run --after seconds in; the file holds its seed and scene.
        mode = "--screenshot --replay";
        unused = {"--headless", "--frames", "--seconds", "--size", "--fullscreen", "--frame-log", "--record",
                  "--scene", "--seed", "--autoplay", "--board"};
    } else if (!o.screenshot.empty()) {
        mode = "--screenshot";
        unused = {"--headless", "--frames", "--seconds", "--size", "--fullscreen", "--frame-log", "--record"};
    } else if (o.headless && !o.replay.empty()) {
        // The file holds the seed, the settings and the length; the replay plays nothing else.
        mode = "--headless --replay";
        unused = {"--autoplay", "--frames", "--seconds", "--seed", "--data-dir", "--scene", "--after", "--size",
                  "--fullscreen", "--offline", "--lang", "--record",
                  "--frame-log", "--board"};
    } else if (o.headless && o.autoplay) {
        mode = "--headless --autoplay";
        unused = {"--frames", "--data-dir", "--scene", "--after", "--size", "--fullscreen", "--offline", "--lang",
                  "--frame-log", "--board"};
    } else if (o.headless) {
        mode = "--headless";
        unused = {"--after", "--size", "--fullscreen", "--frame-log"};
    } else if (!o.replay.empty()) {
        // The window watches the recording, then goes on to the menu; --record keeps the runs played
        // after it.
        mode = "--replay in a window";
        unused = {"--after", "--scene", "--seed", "--autoplay"};
    } else {
        mode = "a window";
        unused = {"--after"};
    }
    // Reports one option, the first in the list's order and not the command line's: "--seed 5
    // --headless --check-levels" complains about --headless.
    for (std::string_view option : unused) {
        if (given.count(option)) {
            r.error = std::string(option) + " does nothing with " + mode;
            return r;
        }
    }
    // Frames of uneven length are a simulated clock's: a window and a picture take the device's.
    if (o.refreshVaries && (!o.headless || !o.screenshot.empty())) r.error = "--refresh vary is for headless runs";
    return r;
}

// Takes the stream from the caller: --help prints to standard output, and a bad command line to
// standard error. The limits and the default size are written out in the text, so changing
// kMaxFrames, kMaxSeconds or the size in Options means changing them here too.
void PrintUsage(std::ostream& out) {
    out << "Usage: twinfall [options]\n"
           "  --headless             run without a window on a simulated clock\n"
           "  --frames N             headless: run N frames (1/60 s each; at most 5184000)\n"
           "  --seconds N            headless: run N simulated seconds (at most 86400)\n"
           "  --scene NAME           start in the scene NAME\n"
           "  --fullscreen           play full screen\n"
           "  --size WxH             window size in pixels (540x960 by default)\n"
           "  --refresh N            N frames a second: the window without vsync, headless runs' frame time\n"
           "  --frame-log FILE       window: write each frame's index and milliseconds to FILE, a line each\n"
           "  --refresh vary         headless: frames of uneven length (1/240 to 1/20 s, now and then 1/4 s)\n"
           "  --record FILE          write the run to FILE when it ends (game over, leaving it, or the end)\n"
           "  --replay FILE          watch the recorded run in the window (with --screenshot: the picture\n"
           "                         shows it --after seconds in); with --headless: play it again as fast\n"
           "                         as it can and check its summary\n"
           "  --screenshot FILE.png  render the scene offscreen and save a PNG\n"
           "  --after SECONDS        screenshot: simulated seconds to run first (at most 86400)\n"
           "  --seed S               seed of the random source\n"
           "  --autoplay             the autopilot plays (with --headless: one line per level, then a summary;\n"
           "                         with --screenshot: the picture shows its run)\n"
           "  --check-levels         play every built-in level with the autopilot and report those it cannot pass\n"
           "  --offline              play with no game service: every sign-in and score report fails\n"
           "  --board URL            sign in to the online board at URL and send it your best runs (kept for\n"
           "                         the next start; off forgets it); with --screenshot, a picture of its view\n"
           "  --data-dir DIR         keep records and settings in DIR\n"
           "  --lang CODE            language: en fr de es pt ru tr ja ko zh zh-Hans zh-Hant\n"
           "  --verbose              print diagnostics\n"
           "  --version              print the version\n"
           "  --help                 print this help\n";
}

std::string PrepareGame(const Options& options, engine::Engine& engine, engine::Services& services,
                        const engine::Application& app) {
    InstallLanguage(options, app);
    RegisterArt(services);
    // Must come before the HasScene calls below, which decide both the default scene and whether
    // the name is valid.
    RegisterScenes(engine);
    std::string scene = options.scene;
    // An explicit --scene wins even with --autoplay. Without it, --autoplay goes straight to the
    // game scene, and otherwise the menu is opened if it is registered, or else the demo.
    if (scene.empty()) scene = options.autoplay ? SceneName::GameScene : engine.HasScene(kFirstScene) ? kFirstScene : kDemoScene;
    if (!engine.HasScene(scene)) {
        std::cerr << "twinfall: no scene named '" << scene << "'\n";
        return {};
    }
    return scene;
}

// The order of the tests matters: the headless replay, the headless autoplay and the level check
// return before OnlineServices is set up, while the screenshot, the window and the headless loop
// come after it. Returns 0 on success, 1 when a recording could not be finished and 2 when the
// scene is unknown; the other ways of running supply their own status.
int Run(const Options& options) {
    if (options.help) {
        PrintUsage(std::cout);
        return 0;
    }
    if (options.version) {
        std::cout << "twinfall " << TWINFALL_VERSION << "\n";
        return 0;
    }
    engine::Log::SetVerbose(options.verbose);
    if (options.checkLevels) return RunCheckLevels(options);
    if (!options.replay.empty() && options.headless) return RunReplay(options);
    if (options.autoplay && options.headless) return RunAutoplay(options);
    // The game service: the local provider keeps its scores beside the records (in memory for
    // headless runs and screenshots without a data folder); --offline fails every request.
    const bool window = options.screenshot.empty() && !options.headless;
    std::string onlineFolder = options.dataDir;
    // Just the window falls back to the user's own data folder; a headless run or a picture
    // without --data-dir leaves the name empty and so does not touch the player's files there.
    if (onlineFolder.empty() && window) onlineFolder = engine::DefaultDataFolder();
    OnlineServices::SetUp(options.offline, onlineFolder);
#ifdef TWINFALL_BOARD_CLIENT
    // An online board named now or before takes the local provider's place (never with --offline).
    if (!options.offline && options.screenshot.empty()) {
        // The page chose its board before the game started (BoardGameService::ChoosePageBoard).
        const std::string url =
            engine::platform::kWeb ? options.board : BoardGameService::ChooseUrl(options.board, onlineFolder);
        // Follows OnlineServices::SetUp because the board replaces the provider installed there.
        BoardGameService::SetUp(url, onlineFolder);
    }
    // A picture with --board URL shows that board's view over the scene, as the install of --data-dir
    // sees it (the address is not kept).
    if (!options.offline && !options.screenshot.empty() && options.board != "off") {
        BoardGameService::SetUp(options.board, onlineFolder);
    }
#endif
    if (!options.screenshot.empty()) return RunScreenshot(options);
    if (window) return RunWindow(options);

    engine::HeadlessOptions ho;
    ho.dataDir = options.dataDir;
    ho.seed = options.seed;
    // With --refresh 0, its default, the runner keeps its own frame time; 30 gives 1/30 s.
    if (options.refresh > 0) ho.frameTime = 1.0f / static_cast<float>(options.refresh);
    engine::HeadlessRunner runner(ho);
    const std::string scene = PrepareGame(options, runner.engine(), runner.services(), runner.app());
    if (scene.empty()) return 2;

    // The clock starts after the engine is prepared but before the scene loads, so the wall time
    // printed at the end includes loading and, with a board, the wait for it.
    const auto wallStart = std::chrono::steady_clock::now();
    runner.Load(scene);
    std::unique_ptr<RunRecorder> recorder = MakeRecorder(options);
#ifdef TWINFALL_BOARD_CLIENT
    // Runs that end go to the online board.
    std::unique_ptr<BoardRunFeed> feed;
    // Without an active board the feed stays null and is skipped below. It is given a plain
    // pointer to the recorder, which is declared earlier and therefore destroyed later.
    if (BoardGameService* board = BoardGameService::Active()) {
        feed = std::make_unique<BoardRunFeed>(*board, recorder.get(), options.seed);
    }
#endif
    // An empty function means frames of even length; the loop tests for it before each call.
    const std::function<float()> frameTimes = options.refreshVaries ? VaryingFrameTimes(options.seed) : nullptr;
    long frames = 0;
    const long frameLimit = options.frames ? *options.frames : -1;
    // A limit of -1 means none. With --frames alone there is no time limit, with --seconds alone
    // no frame limit, with both the first one reached ends the run, and with neither it lasts 10
    // simulated seconds.
    const double secondLimit = options.seconds ? *options.seconds : (options.frames ? -1.0 : 10.0);
    while (!runner.app().quitRequested()) {
        if (frameLimit >= 0 && frames >= frameLimit) break;
        // Adding up frame times rounds, so now() can end a hair below the limit; the small
        // tolerance stops there instead of running one frame more.
        if (secondLimit >= 0 && runner.now() >= secondLimit - 1e-9) break;
        // The recorder and the feed look at the scene before the frame changes it, and a varying
        // frame time is set before the frame that uses it.
        if (recorder) recorder->Follow(runner.scene());
#ifdef TWINFALL_BOARD_CLIENT
        if (feed) feed->Follow(runner.scene());
#endif
        if (frameTimes) runner.SetFrameTime(frameTimes());
        runner.Frame();
        ++frames;
    }
    // A recording that cannot be finished ends the run with status 1 and no summary line.
    if (recorder && !FinishRecording(*recorder, options)) return 1;
#ifdef TWINFALL_BOARD_CLIENT
    if (feed) {
        // Finish comes before the wait, so that what it hands to the board is waited for too. A
        // feed exists only if Active() returned a board, which is why the next line uses it
        // without a test.
        feed->Finish();
        BoardGameService::Active()->WaitUntilIdle();
    }
#endif
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Names the scene that is running at the end, which may differ from the one loaded if the game
    // has moved on.
    std::printf("{\"scene\":\"%s\",\"frames\":%ld,\"simulated_seconds\":%.3f,\"wall_seconds\":%.3f}\n",
                runner.scene().name().c_str(), frames, runner.now(), wall);
    return 0;
}

int Main(int argc, char** argv) {
    // Leaves out argv[0], the program's own name.
    std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "twinfall: " << parsed.error << "\n";
        PrintUsage(std::cerr);
        return 2;
    }
    // Main may return before the callback runs, so the callback keeps its own copy of the options.
    // The 0 returned in the browser says nothing about how the game went.
    if constexpr (engine::platform::kWeb) {
        // In the browser the records are read from the page's storage first; the game starts
        // when they are in, and its frames then belong to the browser.
        // The page's board is chosen before the game starts (a request to the page's own origin).
        engine::web::LoadPersistentFiles([options = parsed.options] {
#if defined(TWINFALL_BOARD_CLIENT) && defined(__EMSCRIPTEN__)
            if (!options.headless && !options.offline) {
                // The inner callback needs a copy of its own too, and is mutable so that it can
                // put the chosen address into that copy before starting the game.
                BoardGameService::ChoosePageBoard(options.board, engine::DefaultDataFolder(),
                                                  [options](std::string url) mutable {
                                                      options.board = std::move(url);
                                                      Run(options);
                                                  });
                // Without this return the game would be started a second time by the call below,
                // which is meant for headless and offline runs and for builds without the board.
                return;
            }
#endif
            Run(options);
        });
        return 0;
    }
    // The status is kept in a variable because the online services have to be drained between the
    // end of the run and the return.
    const int status = Run(parsed.options);
    // Completions of the online sign-in may still be on their way; let them finish before exit.
    OnlineServices::Drain();
    return status;
}

}  // namespace twinfall
