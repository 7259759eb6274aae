#include "WindowMode.h"

#ifdef TWINFALL_BOARD_CLIENT
#include "core/Names.h"
#include "online/BoardGameService.h"
#include "online/BoardRunFeed.h"
#include "online/BoardRunWatch.h"
#include "screens/LeaderboardOverlay.h"
#endif

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "Replays.h"
#include "engine/Engine.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/WebPage.h"
#include "SdlApplication.h"
#include "SdlOffscreen.h"
#include "SdlWindowRunner.h"
#include "engine/SqliteStore.h"
#include "art/Art.h"
#include "autopilot/Autopilot.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {

/// The Noto Sans CJK face for the language the texts are in: the Chinese texts without a stated
/// script are written in traditional characters.
engine::FontFace FaceForLanguage() {
    switch (GameTexts::CurrentLanguage()) {
        case LanguageEntry::Korean:
            return engine::FontFace::Korean;
        case LanguageEntry::ChineseSimplified:
            return engine::FontFace::SimplifiedChinese;
        case LanguageEntry::Chinese:
        case LanguageEntry::ChineseTraditional:
            return engine::FontFace::TraditionalChinese;
        default:
            return engine::FontFace::Japanese;
    }
}

/// TWINFALL_FONT names a font file to use instead of looking for Noto Sans CJK.
/// In the browser: the fonts the page brings, cut down to the game's texts (web/make-fonts.py).
engine::FontSettings Fonts() {
    engine::FontSettings fonts;
    if constexpr (engine::platform::kWeb) {
        fonts.useFontconfig = false;
        fonts.searchList = {"/fonts/TwinfallCJK-Regular.ttc"};
        fonts.fallbackList = {"/fonts/TwinfallLatin-Regular.ttf"};
        return fonts;
    }
    if (const char* file = std::getenv("TWINFALL_FONT"); file && *file) fonts.fontFile = file;
    return fonts;
}

/// The data folder the store uses, where the runs are kept beside it.
std::string KeptRunsFolder(const Options& options) {
    return options.dataDir.empty() ? engine::DefaultDataFolder() : options.dataDir;
}

/// --replay FILE: the game scene plays the file; otherwise `scene` opens. False after a one-line
/// error when the file cannot be read.
template <class Runner>
bool StartWatchingOrLoad(const Options& options, Runner& runner, const std::string& scene) {
    if (options.replay.empty()) return runner.Load(scene);
    std::optional<ReplayFile> file = ReadReplayToWatch(options);
    RunArchive* archive = RunArchive::Active();
    if (!file || !archive) return false;
    archive->WatchNext(std::move(*file), WatchOrigin::CommandLine);
    return runner.Load(SceneName::GameScene);
}

}  // namespace

/// The browser: the runner lives as long as the page and the browser calls its frames.
int RunInPage(const Options& options, engine::SdlWindowOptions wo) {
    auto* runner = new engine::SdlWindowRunner(std::move(wo));
    if (!runner->ok()) {
        std::cerr << "twinfall: " << runner->error() << "\n";
        delete runner;
        return 2;
    }
    const std::string scene = PrepareGame(options, runner->engine(), runner->services(), runner->app());
    if (scene.empty()) return 2;
    runner->text().SetFace(FaceForLanguage());
    // The kept runs live beside the records, in the page's IndexedDB: copied there after each write.
    // Like the runner, the archive lives as long as the page.
    RunArchive* archive =
        MakeArchive(options, runner->services(), KeptRunsFolder(options), [] { engine::web::PersistSoon(); }).release();
    if (!StartWatchingOrLoad(options, *runner, scene)) return 2;
    engine::web::Expose(*runner);
#ifdef TWINFALL_BOARD_CLIENT
    // Runs that end go to the page's board, when it has one; a run fetched from it is watched.
    BoardRunFeed* feed = nullptr;
    if (BoardGameService* board = BoardGameService::Active()) {
        feed = new BoardRunFeed(*board, &archive->recorder(), options.seed);
        SetBoardRunWatcher([runner](const ReplayFile& run, int64_t) {
            RunArchive* kept = RunArchive::Active();
            engine::Scene* shown = runner->engine().scene();
            if (!kept || !shown) return;
            kept->WatchNext(run, WatchOrigin::Menu);
            shown->LoadScene("GameScene");
        });
    }
    engine::web::RunFrames([runner, feed] {
        if (feed && runner->engine().scene()) feed->Follow(*runner->engine().scene());
        return runner->Step();
    });
#else
    (void)archive;
    engine::web::RunFrames([runner] { return runner->Step(); });
#endif
    return 0;
}

int RunWindow(const Options& options) {
    engine::SdlWindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.dataDir = options.dataDir;
    wo.seed = options.seed;
    wo.framesPerSecond = options.refresh;
    wo.fonts = Fonts();
    if constexpr (engine::platform::kWeb) return RunInPage(options, std::move(wo));
    std::FILE* frameLog = nullptr;
    if (!options.frameLog.empty()) {
        frameLog = std::fopen(options.frameLog.c_str(), "w");
        if (!frameLog) {
            std::cerr << "twinfall: cannot write " << options.frameLog << "\n";
            return 2;
        }
        wo.frameDone = [frameLog](long frame, double ms) { std::fprintf(frameLog, "%ld %.3f\n", frame, ms); };
    }
    const struct CloseLog {
        std::FILE* file;
        ~CloseLog() {
            if (file) std::fclose(file);
        }
    } closeLog{frameLog};
    engine::SdlWindowRunner runner(wo);
    if (!runner.ok()) {
        std::cerr << "twinfall: " << runner.error() << "\n";
        if (runner.noDisplay()) {
            std::cerr << "twinfall: to play without a display use --headless, or draw a picture with "
                         "--screenshot FILE.png --scene NAME\n";
        }
        return 2;
    }
    const std::string scene = PrepareGame(options, runner.engine(), runner.services(), runner.app());
    if (scene.empty()) return 2;
    runner.text().SetFace(FaceForLanguage());
    // Every run is recorded and kept (the last and the best) beside the records; --record also
    // writes each run to its file.
    std::unique_ptr<RunArchive> archive = MakeArchive(options, runner.services(), KeptRunsFolder(options));
    if (!StartWatchingOrLoad(options, runner, scene)) return 2;
    const long maxFrames = options.frames ? *options.frames : -1;
    const double maxSeconds = options.seconds ? *options.seconds : -1.0;
    const auto playStart = std::chrono::steady_clock::now();
    // The demo: the autopilot joins every game scene as it is loaded (a restart loads a new one).
    std::function<void(engine::Scene&)> demo;
    if (options.autoplay) demo = [](engine::Scene& s) { Autopilot::Follow(s, Autopilot::Settings{}); };
    std::function<void(engine::Scene&)> beforeFrame = demo;
#ifdef TWINFALL_BOARD_CLIENT
    // Runs that end go to the online board, when one is set up; a run fetched from its board is
    // watched like the best run, from the menu.
    std::unique_ptr<BoardRunFeed> feed;
    if (BoardGameService* board = BoardGameService::Active()) {
        feed = std::make_unique<BoardRunFeed>(*board, &archive->recorder(), options.seed);
        beforeFrame = [&, inner = beforeFrame](engine::Scene& s) {
            if (inner) inner(s);
            feed->Follow(s);
        };
    }
    SetBoardRunWatcher([&runner](const ReplayFile& run, int64_t) {
        RunArchive* kept = RunArchive::Active();
        engine::Scene* shown = runner.engine().scene();
        if (!kept || !shown) return;
        kept->WatchNext(run, WatchOrigin::Menu);
        shown->LoadScene(SceneName::GameScene);
    });
#endif
    const long frames = runner.Run(maxFrames, maxSeconds, beforeFrame);
    if (!FinishRecording(*archive, options)) return 1;
#ifdef TWINFALL_BOARD_CLIENT
    if (feed) feed->Finish();
    SetBoardRunWatcher(nullptr);
#endif
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count();
    if (options.verbose && runner.firstFrameMilliseconds() >= 0) {
        std::cerr << "twinfall: first frame " << runner.firstFrameMilliseconds() << " ms after the window opened ("
                  << runner.rendererName() << " renderer); " << frames << " frames in " << played << " s ("
                  << (played > 0 ? static_cast<double>(frames) / played : 0.0) << " frames a second)\n";
    }
    return 0;
}

int RunScreenshot(const Options& options) {
    engine::HeadlessOptions ho;
    ho.dataDir = options.dataDir;
    ho.seed = options.seed;
    ho.screenWidth = 540;
    ho.screenHeight = 960;
    if (options.refresh > 0) ho.frameTime = 1.0f / static_cast<float>(options.refresh);
    // The picture shows the texts a player of this machine would read, unless --lang says otherwise.
    ho.language = engine::SdlApplication::PreferredLanguage();
    engine::HeadlessRunner runner(ho);
    const std::string scene = PrepareGame(options, runner.engine(), runner.services(), runner.app());
    if (scene.empty()) return 2;
    engine::FontSettings fonts = Fonts();
    fonts.face = FaceForLanguage();
    engine::SdlOffscreen picture(ho.screenWidth, ho.screenHeight, fonts);
    if (!picture.ok()) {
        std::cerr << "twinfall: " << picture.error() << "\n";
        return 2;
    }
    // The runs kept in the data folder, if one is given (the menu then offers the best), and the
    // replay of --replay FILE.
    std::unique_ptr<RunArchive> archive = MakeArchive(options, runner.services(), options.dataDir);
    if (!StartWatchingOrLoad(options, runner, scene)) return 2;
    // With --autoplay the picture shows the autopilot's run, not figures left to fall.
    if (options.autoplay) Autopilot::Follow(runner.scene(), Autopilot::Settings{});
    // Starts run in the first frame, so even --after 0 shows the scene as it begins.
    runner.Frame();
    runner.Seconds(options.after - runner.now());
#ifdef TWINFALL_BOARD_CLIENT
    // With --board the picture shows the board's view, as the scene's score button opens it.
    if (BoardGameService* board = BoardGameService::Active()) {
        board->ShowLeaderboardUI();
        board->WaitUntilIdle();
        runner.Frame();
        // --verbose also writes the rows the view shows: rank, player, score, date.
        auto* view = runner.scene().template FindObjectOfType<LeaderboardOverlay>();
        for (size_t i = 0; options.verbose && view && view->isOpen() && i < view->Rows.size(); ++i) {
            engine::GameObject* row = view->Rows[i].get();
            if (!row || !row->activeSelf()) continue;
            std::string line;
            for (engine::Transform* child : row->transform().children()) {
                if (const auto* label = child->gameObject().GetComponent<engine::Text>()) {
                    line += (line.empty() ? "" : " | ") + label->text;
                }
            }
            std::cerr << "twinfall: board view row: " << line << "\n";
        }
    }
#endif
    picture.Draw(runner.scene());
    std::string why;
    if (!picture.SavePng(options.screenshot, &why)) {
        std::cerr << "twinfall: cannot write " << options.screenshot << ": " << why << "\n";
        return 1;
    }
    if (options.verbose) {
        std::cerr << "twinfall: wrote " << options.screenshot << " (" << scene << " after " << runner.now() << " s)\n";
    }
    return 0;
}

}  // namespace twinfall
