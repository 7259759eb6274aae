// Kept runs and watching them in the real game scene: the game-over screen offers the run just
// played and the menu the best one; a watched run comes to the score and level of the run itself,
// whatever the player taps meanwhile and at either speed, and changes nothing that is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "core/PlayerSettings.h"
#include "engine/Log.h"
#include "online/OfflineGameService.h"
#include "replay/RunArchive.h"
#include "screens/ReplayControls.h"

namespace {

using namespace twinfall;
using twinfalltest::ControllerOf;
using twinfalltest::FreshProcess;
namespace fs = std::filesystem;

// Returns an empty string for a file that cannot be opened. Two missing files would therefore
// compare equal, so a test that relies on equality first checks that there is content.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays and watches runs in the real scenes, with the kept files in a folder of the test's own.
// The archive is not opened by the constructor: each test calls OpenArchive itself, so it can
// first place files for the archive to find.
class WatchTest : public ::testing::Test {
protected:
    WatchTest() {
        FreshProcess(&service);
        RegisterGameScenes(runner.engine());
        folder = fs::temp_directory_path() /
                 ("twinfall-watch-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier process could have the same name
        // and would otherwise supply a kept run.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~WatchTest() override {
        // The archive goes first, while the runner whose services it was given still exists and
        // before its folder is deleted. FreshProcess then replaces the pointer to the service
        // member, which is about to be destroyed.
        archive.reset();
        FreshProcess(nullptr);
        fs::remove_all(folder);
    }

    void OpenArchive() {
        RunArchive::Options o;
        o.folder = folder.string();
        o.gameVersion = "test";
        o.firstSeed = 5;
        o.onWritten = [this] { ++written; };
        // The new archive is built before the assignment destroys an old one. To reopen the folder
        // with only one archive alive at a time, reset the pointer first.
        archive = std::make_unique<RunArchive>(runner.services(), o);
    }
    std::string KeptPath(const char* name) { return (folder / name).string(); }

    // Only the first object of that name that is not a template decides. False means either
    // hidden, itself or through a parent, or not in the scene at all.
    bool Shown(const std::string& name) {
        for (const auto& o : runner.scene().objects()) {
            if (o->name() == name && !o->isTemplate()) return o->activeInHierarchy();
        }
        return false;
    }
    void Press(const std::string& name) {
        engine::GameObject* element = runner.Find(name);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(element, nullptr) << name << " is not on the screen";
        runner.Click(*element);
        runner.Frames(6);
    }
    GameController& Controller() { return ControllerOf(runner); }

    /// A player taps the middle of the field now and then (holding some taps) until the game is over.
    void TapUntilGameOver(double maxSeconds = 400.0) {
        // Counted from now, so the limit also holds for a second or third run on the same runner,
        // whose clock keeps going.
        const double until = runner.now() + maxSeconds;
        double nextTap = runner.now() + 2.0;
        int taps = 0;
        while (!Controller().IsGameOver() && runner.now() < until) {
            if (runner.now() >= nextTap) {
                // The pattern is fixed instead of random: x cycles through 200, 220, 240, 260 and
                // 280, and every third tap lasts 0.4 s, long enough to hold. The shortest gap, 0.9
                // s, is longer than that, so each press is released before the next one.
                const engine::Vector2 at{200.0f + 20.0f * static_cast<float>(taps % 5), 620.0f};
                runner.PressAt(0.0, at);
                runner.ReleaseAt(taps % 3 == 0 ? 0.4 : 0.06, at);
                nextTap = runner.now() + 0.9 + 0.1 * (taps % 7);
                ++taps;
            }
            runner.Frame();
        }
        ASSERT_TRUE(Controller().IsGameOver()) << "the run did not end";
        runner.Frames(3);
    }
    /// What the game-over screen says of the run.
    std::string GameOverLines() { return runner.LabelText("RunScore") + " / " + runner.LabelText("RunLevel"); }
    /// Runs the watched recording to its end (the menu's return not included).
    void WatchToTheEnd() {
        ASSERT_TRUE(archive->watching());
        // The limit is in simulated seconds and only keeps a replay that never finishes from
        // running on for ever.
        ASSERT_TRUE(runner.RunWhile([&] { return !archive->replayer()->done(); }, 1000.0)) << "the replay did not end";
        runner.Frames(3);
    }

    OfflineGameService service;
    enginetest::RecordingRunner runner;
    fs::path folder;
    std::unique_ptr<RunArchive> archive;
    int written = 0;
};

// Plays one run, notes its result and all that is kept, then watches it in four ways. After each
// watch the result has to match and the notes must still hold, so a change made by one watch shows
// up under that way's name.
TEST_F(WatchTest, TheGameOverScreenOffersTheRunAndWatchingItEndsOnTheSameScreenAtEitherSpeed) {
    OpenArchive();
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    TapUntilGameOver();
    const std::string played = GameOverLines();
    ASSERT_TRUE(Shown("WatchButton")) << "the game-over screen offers the run just played";
    EXPECT_FALSE(Shown("ReplayMark"));
    ASSERT_TRUE(archive->lastRun());
    EXPECT_EQ(Bytes(KeptPath(RunArchive::kLastRunFile)).size() > 0, true) << "kept in the data folder";
    // From here to the count of writes, the state is noted before the first watch; the end of each
    // round compares against these values.
    const std::string lastFile = Bytes(KeptPath(RunArchive::kLastRunFile));
    const int bestScore = runner.store().GetInt(StoredKey::BestScore, 0);
    const int bestLevel = runner.store().GetInt(StoredKey::BestLevel, 0);
    ASSERT_GT(bestScore, 0);
    const size_t reports = service.reports().size();
    const int writes = written;
    // What the player changes after the run does not change the run watched, and stays as set.
    runner.store().SetInt(StoredKey::ReducedFlashing, 1);
    runner.store().SetInt(StoredKey::AdditionalLevels, 1);

    struct Way {
        const char* name;
        bool fastByButton;
        bool fastByKey;
        bool playerTaps;
    };
    // The 1x row has to stay first: it sets the time that the two fast-forwarded rows are measured
    // against.
    const Way ways[] = {
        {"at 1x", false, false, false},
        {"with the player tapping the field and pressing Space", false, false, true},
        {"fast-forwarded by a finger on its button", true, false, false},
        {"reached and fast-forwarded by keys alone", false, true, false},
    };
    double plainSeconds = 0.0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each watch starts from the game-over screen (the last one's, which offers the same run);
        // the keyboard's way there is the focus ring: restart, then the watch button.
        if (way.fastByKey) {
            // The three keys are queued 0.1 s apart, and the half second that follows covers them
            // all and the scene change.
            runner.NavigateAt(0.0, engine::NavKey::Down);
            runner.NavigateAt(0.1, engine::NavKey::Down);
            runner.KeyTapAt(0.2);
            runner.Seconds(0.5);
        } else {
            Press("WatchButton");
        }
        ASSERT_EQ(runner.scene().name(), SceneName::GameScene);
        ASSERT_TRUE(archive->watching());
        EXPECT_TRUE(Shown("ReplayMark"));
        EXPECT_EQ(runner.LabelText("ReplayMarkText"), "REPLAY");
        EXPECT_TRUE(Shown("FastForwardButton"));
        EXPECT_FALSE(Shown("WatchButton"));
        if (way.fastByButton) {
            const auto* rect = runner.Find("FastForwardButton")->GetComponent<engine::RectTransform>();
            // The button's centre is in canvas units while touches are in screen units, so it has
            // to be converted.
            const engine::Vector2 at = runner.CanvasToScreen(rect->WorldRect().center());
            runner.TouchBeginAt(0.0, 0, at);
            runner.TouchEndAt(0.08, 0, at);
            runner.Frames(8);
        }
        if (way.fastByKey) {
            runner.NavigateAt(0.0, engine::NavKey::Right);
            runner.Frames(2);
        }
        auto* controls = runner.scene().FindObjectOfType<ReplayControls>();
        ASSERT_NE(controls, nullptr);
        EXPECT_EQ(controls->fast(), way.fastByButton || way.fastByKey);
        const double start = runner.now();
        if (way.playerTaps) {
            // The mouse, a finger and Space, as each would push the figures in a run of one's own.
            for (int i = 0; i < 20; ++i) {
                // All twenty rounds are queued up front, 1.7 s apart. Within a round the mouse
                // presses at 1.0 s, the finger at 1.5 s and Space at 1.9 s, so the inputs take
                // turns. The last round starts its press at 1.0 + 1.7 * 19 = 33.3 s.
                const engine::Vector2 at{150.0f + 5.0f * static_cast<float>(i), 500.0f};
                runner.PressAt(1.0 + 1.7 * i, at);
                runner.ReleaseAt(1.3 + 1.7 * i, at);
                runner.TouchBeginAt(1.5 + 1.7 * i, 2, at);
                runner.TouchEndAt(1.6 + 1.7 * i, 2, at);
                runner.KeyTapAt(1.9 + 1.7 * i, i % 2 ? 0.5 : 0.05);
            }
        }
        WatchToTheEnd();
        // Measured on the runner's clock, so the comparison of speeds does not depend on how fast
        // the machine is.
        const double seconds = runner.now() - start;
        EXPECT_TRUE(Controller().IsGameOver());
        EXPECT_EQ(GameOverLines(), played) << "the same score and level as the run itself";
        EXPECT_EQ(archive->replayer()->unused(), 0u);
        EXPECT_TRUE(Shown("WatchButton")) << "it ends on the run's game-over screen, which offers it again";
        EXPECT_FALSE(Shown("FastForwardButton"));
        // Waits a second longer than the delay after which a run watched from the menu returns
        // there, so a wrong return would have happened by now.
        runner.Seconds(ReplayControls::kBackAfter + 1.0);
        EXPECT_EQ(runner.scene().name(), SceneName::GameScene) << "watched from the game-over screen, it stays there";
        if (!way.fastByButton && !way.fastByKey) {
            // Only the first 1x watch sets this; the second, with the player tapping, leaves it
            // alone.
            if (plainSeconds == 0.0) plainSeconds = seconds;
        } else {
            // Four times as fast would be a quarter of the time; 0.4 leaves room for the parts
            // that are not sped up. If the plain watch took 100 s, about 25 s is expected and 40 s
            // already fails.
            EXPECT_LT(seconds, plainSeconds * 0.4) << "four times as fast";
        }
        // Nothing kept changes: records, reports, settings, the kept runs.
        EXPECT_EQ(runner.store().GetInt(StoredKey::BestScore, 0), bestScore);
        EXPECT_EQ(runner.store().GetInt(StoredKey::BestLevel, 0), bestLevel);
        EXPECT_EQ(runner.store().GetInt(StoredKey::AdditionalLevels, 0), 1);
        EXPECT_EQ(runner.store().GetInt(StoredKey::ReducedFlashing, 0), 1);
        EXPECT_EQ(service.reports().size(), reports) << "no score reported";
        EXPECT_EQ(written, writes);
        EXPECT_EQ(Bytes(KeptPath(RunArchive::kLastRunFile)), lastFile);
    }
    // Restart from the watched run's screen is a new run of the player's, recorded and kept.
    Press("RestartButton");
    EXPECT_FALSE(archive->watching());
    // Compares addresses: the services must point at the runner's own store again, not merely at
    // one with equal values.
    EXPECT_EQ(runner.services().store, &runner.store()) << "the player's store is back";
    EXPECT_TRUE(archive->recorder().recording());
}

TEST_F(WatchTest, TheMenuOffersTheBestRunAndWatchingItLeadsBackToTheMenu) {
    OpenArchive();
    ASSERT_TRUE(runner.Load(SceneName::StartGameUI));
    runner.Frame();
    EXPECT_FALSE(Shown("WatchBestButton")) << "nothing kept yet";
    Press("StartButton");
    TapUntilGameOver();
    const std::string played = GameOverLines();
    Press("MenuButton");
    ASSERT_EQ(runner.scene().name(), SceneName::StartGameUI);
    ASSERT_TRUE(Shown("WatchBestButton"));
    EXPECT_EQ(runner.LabelText("WatchBestButton"), "WATCH BEST RUN");
    // Noted because the speed is a global setting and a recording brings its own, so leaving a
    // watched run has to restore it.
    const float speed = AppSettings::ObjectsSpeed;

    // Left half-way through from the pause panel, which offers resume and the menu only.
    Press("WatchBestButton");
    ASSERT_TRUE(archive->watching());
    EXPECT_EQ(archive->origin(), WatchOrigin::Menu);
    runner.Seconds(20.0);
    runner.BackAt(0.0);
    runner.Frames(2);
    EXPECT_TRUE(Shown("PauseMenuUI"));
    EXPECT_TRUE(Shown("ResumeButton"));
    EXPECT_TRUE(Shown("PauseMenuButton"));
    EXPECT_FALSE(Shown("PauseQuitButton"));
    runner.BackAt(0.0);
    runner.Frames(2);
    EXPECT_FALSE(Shown("PauseMenuUI")) << "back again resumes";
    // The back key toggles the panel: the first press opened it, the second resumed, and this
    // third one opens it again to reach the menu button.
    runner.BackAt(0.0);
    runner.Frames(2);
    Press("PauseMenuButton");
    EXPECT_EQ(runner.scene().name(), SceneName::StartGameUI);
    EXPECT_FALSE(archive->watching());
    EXPECT_EQ(runner.services().store, &runner.store());
    EXPECT_EQ(AppSettings::ObjectsSpeed, speed) << "the blocks' speed of the player's runs is back";

    // Watched to its end: its game-over screen, then the menu a moment later.
    Press("WatchBestButton");
    WatchToTheEnd();
    EXPECT_EQ(GameOverLines(), played);
    // Checks both sides of the delay: one second before it is over the game scene is still there,
    // and 1.5 s later, half a second past it, the menu must be.
    runner.Seconds(ReplayControls::kBackAfter - 1.0);
    EXPECT_EQ(runner.scene().name(), SceneName::GameScene);
    runner.Seconds(1.5);
    EXPECT_EQ(runner.scene().name(), SceneName::StartGameUI);
    EXPECT_TRUE(Shown("WatchBestButton"));
}

// The menu is built where the run's scene was: the run must still end there, with its score.
TEST_F(WatchTest, ARunLeftForTheMenuIsKeptWithItsScoreAndReplaysToIt) {
    OpenArchive();
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    runner.Seconds(20.0);
    // Read just before the back key, so the equality below also relies on no points being added in
    // the frame in which the pause takes hold.
    const int score = Controller().Score;
    ASSERT_GT(score, 0);
    runner.BackAt(0.0);
    runner.Frames(2);
    Press("PauseMenuButton");
    ASSERT_EQ(runner.scene().name(), SceneName::StartGameUI);
    ASSERT_TRUE(archive->lastRun());
    EXPECT_EQ(archive->lastRun()->summary.score, score);
    EXPECT_TRUE(PlayReplay(*archive->lastRun(), {}).matches(*archive->lastRun()));
    // The folder started empty, so this run is the best one as well as the last.
    EXPECT_EQ(ReadReplayFile(KeptPath(RunArchive::kBestRunFile)).file.summary.score, score);
}

// The watch row comes in under restart; the card ends just below the last button shown, with or
// without the quit button (a web page offers none).
TEST_F(WatchTest, TheGameOverCardHoldsTheWatchRowWithNoEmptyRowBelow) {
    OpenArchive();
    for (const bool canQuit : {true, false}) {
        SCOPED_TRACE(canQuit ? "a desktop" : "a web page");
        // Set before the scene is loaded, so that the game-over card is built for this kind of
        // platform.
        runner.app().canQuit = canQuit;
        ASSERT_TRUE(runner.Load(SceneName::GameScene));
        TapUntilGameOver();
        ASSERT_TRUE(Shown("WatchButton"));
        // Find's result is used without a check, so ask only for elements that are known to exist.
        const auto rectOf = [&](const char* name) { return runner.Find(name)->GetComponent<engine::RectTransform>()->WorldRect(); };
        const engine::Rect card = rectOf("GameOverPanel");
        // y grows upwards and a rectangle's y is its lower edge. The search starts at the card's
        // top edge and drops to the lowest shown button. With the card at 100 and that button at
        // 180, the gap tested below is 80.
        float lowest = card.y + card.height;
        for (const char* button : {"RestartButton", "WatchButton", "MenuButton", "QuitButton"}) {
            if (!Shown(button)) continue;
            const engine::Rect r = rectOf(button);
            EXPECT_GE(r.y, card.y) << button << " lies on the card";
            lowest = std::min(lowest, r.y);
        }
        EXPECT_EQ(Shown("QuitButton"), canQuit);
        EXPECT_LT(lowest - card.y, 120.0f) << "no empty row under the last button";
        EXPECT_GT(rectOf("RestartButton").y, rectOf("WatchButton").center().y) << "watch comes under restart";
        EXPECT_GT(rectOf("WatchButton").y, rectOf("MenuButton").center().y);
    }
}

TEST_F(WatchTest, TheBestRunIsReplacedOnlyByAHigherScore) {
    struct Case {
        int keptScore;
        bool replaced;
    };
    // The two kept scores lie far below and far above what the tapper reaches, so the outcome does
    // not hang on the exact score played.
    for (const Case c : {Case{1, true}, Case{1000000, false}}) {
        SCOPED_TRACE(c.keptScore);
        ReplayFile kept;
        kept.gameVersion = "test";
        kept.summary = {c.keptScore, 3, 0, 100};
        std::string why;
        // Written before OpenArchive, because the archive must find this run when it opens.
        ASSERT_TRUE(WriteReplayFile(KeptPath(RunArchive::kBestRunFile), kept, &why)) << why;
        OpenArchive();
        ASSERT_TRUE(archive->bestRun());
        ASSERT_TRUE(runner.Load(SceneName::GameScene));
        TapUntilGameOver();
        runner.Frames(3);
        ASSERT_TRUE(archive->lastRun());
        const int played = archive->lastRun()->summary.score;
        // Guards the first case: only a score above the kept 1 may replace it.
        ASSERT_GT(played, 1);
        const ReplayRead best = ReadReplayFile(KeptPath(RunArchive::kBestRunFile));
        const ReplayRead last = ReadReplayFile(KeptPath(RunArchive::kLastRunFile));
        ASSERT_EQ(best.error, "");
        ASSERT_EQ(last.error, "");
        EXPECT_EQ(last.file.summary.score, played);
        EXPECT_EQ(best.file.summary.score, c.replaced ? played : c.keptScore);
        EXPECT_FALSE(fs::exists(KeptPath(RunArchive::kBestRunFile) + ".part")) << "written whole, then renamed";
        // Recorded as played: the kept file watches to the same score.
        runner.Load(SceneName::StartGameUI);
        // Closed before the next case writes its own best run to the same path and opens a new
        // archive there.
        archive.reset();
    }
}

TEST_F(WatchTest, ADamagedKeptRunIsLoggedOnceAndNothingIsOffered) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the archive opens.
    std::ofstream(KeptPath(RunArchive::kBestRunFile), std::ios::binary) << "TWFR not really";
    // Has to exist before OpenArchive, since that is when the damaged file is reported.
    engine::LogCapture log;
    OpenArchive();
    EXPECT_FALSE(archive->bestRun());
    // Two visits, because a menu that read the file again on each one would add further lines to
    // the log and fail the count below.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(runner.Load(SceneName::StartGameUI));
        runner.Frame();
        EXPECT_FALSE(Shown("WatchBestButton")) << visit;
    }
    const std::vector<engine::LogLine> lines = log.lines();
    const auto damaged = std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
        return l.error && l.text.find("best run kept in") != std::string::npos;
    });
    EXPECT_EQ(damaged, 1) << "logged once, when the archive opens";
    // The next run that scores takes its place.
    Press("StartButton");
    TapUntilGameOver();
    // An empty error shows that the damaged file was replaced by a readable one: a kept run that
    // cannot be read must not block a new best.
    EXPECT_EQ(ReadReplayFile(KeptPath(RunArchive::kBestRunFile)).error, "");
}

}  // namespace
