// Recorded runs and their replays: a run recorded at one frame rate replays to the same score,
// level and lives lost at others; the reader refuses damaged files with a reason.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "GameTestSupport.h"
#include "autopilot/AutoplayRun.h"
#include "replay/ReplayFile.h"
#include "replay/RunReplay.h"

namespace {

using namespace twinfall;
using twinfalltest::FreshProcess;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("twinfall-replay-" + std::to_string(::getpid()) + "-" + name)).string();
}

/// The file the recorder wrote, read back: it must hold what the recorder kept.
ReplayFile ReadBack(const std::string& path, const RunRecorder& recorder) {
    ReplayRead read = ReadReplayFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(recorder.last().has_value());
    if (recorder.last()) {
        EXPECT_EQ(read.file.summary, recorder.last()->summary);
        EXPECT_EQ(read.file.settings, recorder.last()->settings);
        EXPECT_EQ(read.file.seed, recorder.last()->seed);
        EXPECT_EQ(read.file.entries.size(), recorder.last()->entries.size());
    }
    return read.file;
}

/// The autopilot plays `seconds` at 60 frames a second; the first run is recorded.
ReplayFile RecordAutopilot(uint64_t seed, double seconds) {
    FreshProcess(nullptr);
    const std::string path = TempPath("autopilot.twr");
    RunRecorder recorder(path, "test", seed);
    AutoplayRun::Options run;
    run.seconds = seconds;
    run.seed = seed;
    run.frameTime = 1.0f / 60.0f;
    run.beforeFrame = [&](engine::Scene& s) { recorder.Follow(s); };
    run.atEnd = [&](engine::Scene&) { recorder.Finish(); };
    AutoplayRun::Play(run, {});
    EXPECT_GE(recorder.written(), 1);
    return ReadBack(path, recorder);
}

/// Taps at random moments with random lengths (some long enough to hold), in the middle of the
/// field (above the continue overlay's buttons, so that its countdown runs out and continues),
/// at 60 frames a second, until the game is over or `seconds` have passed.
ReplayFile RecordTapper(uint64_t seed, double seconds) {
    FreshProcess(nullptr);
    const std::string path = TempPath("tapper.twr");
    RunRecorder recorder(path, "test", seed);
    engine::HeadlessOptions options;
    options.seed = seed;
    options.frameTime = 1.0f / 60.0f;
    engine::HeadlessRunner runner(options);
    runner.store().SetInt(StoredKey::StandartLevels, 1);
    runner.store().SetInt(StoredKey::AdditionalLevels, 1);
    RegisterGameScenes(runner.engine());
    EXPECT_TRUE(runner.Load("GameScene"));
    std::mt19937_64 rng(seed * 7919u + 1u);
    std::uniform_real_distribution<double> gap(0.1, 1.6), hold(0.03, 0.6), x(150.0, 390.0);
    double nextTap = 2.0;
    while (runner.now() < seconds && !twinfalltest::ControllerOf(runner).IsGameOver()) {
        if (runner.now() >= nextTap) {
            const engine::Vector2 at{static_cast<float>(x(rng)), 600.0f};
            runner.PressAt(0.0, at);
            runner.ReleaseAt(hold(rng), at);
            nextTap = runner.now() + gap(rng);
        }
        recorder.Follow(runner.scene());
        runner.Frame();
    }
    recorder.Follow(runner.scene());
    recorder.Finish();
    EXPECT_GE(recorder.written(), 1);
    return ReadBack(path, recorder);
}

}  // namespace

namespace {

struct Rate {
    const char* name;
    ReplayPlayOptions options;
};

std::vector<Rate> Rates() {
    ReplayPlayOptions thirty, sixty, fast, vary;
    thirty.frameTime = 1.0f / 30.0f;
    sixty.frameTime = 1.0f / 60.0f;
    fast.frameTime = 1.0f / 144.0f;
    vary.vary = true;
    vary.varySeed = 5;
    return {{"30", thirty}, {"60", sixty}, {"144", fast}, {"vary", vary}};
}

void ExpectReplaysMatch(const ReplayFile& file, const std::string& what) {
    for (const Rate& rate : Rates()) {
        const ReplayOutcome out = PlayReplay(file, rate.options);
        EXPECT_TRUE(out.finished) << what << " at " << rate.name;
        EXPECT_EQ(out.unused, 0u) << what << " at " << rate.name;
        EXPECT_EQ(out.summary.score, file.summary.score) << what << " at " << rate.name;
        EXPECT_EQ(out.summary.level, file.summary.level) << what << " at " << rate.name;
        EXPECT_EQ(out.summary.livesLost, file.summary.livesLost) << what << " at " << rate.name;
        EXPECT_EQ(out.summary.steps, file.summary.steps) << what << " at " << rate.name;
    }
}

TEST(ReplayTest, TheAutopilotsRunReplaysToTheSameOutcomeAtEveryFrameRate) {
    for (const uint64_t seed : {1u, 7u}) {
        const ReplayFile file = RecordAutopilot(seed, 90.0);
        ASSERT_GT(file.summary.steps, 4000u) << seed;
        ASSERT_GT(file.summary.score, 0) << seed;
        ExpectReplaysMatch(file, "autopilot seed " + std::to_string(seed));
    }
}

TEST(ReplayTest, ARandomTappersRunWithLivesLostAndAContinueReplaysAtEveryFrameRate) {
    for (const uint64_t seed : {3u, 11u, 12u}) {
        const ReplayFile file = RecordTapper(seed, 400.0);
        EXPECT_GT(file.summary.livesLost, 3) << seed << ": the tapper loses its lives";
        const bool answered = std::any_of(file.entries.begin(), file.entries.end(),
                                          [](const ReplayEntry& e) { return e.kind == ReplayEntry::Kind::Answer; });
        EXPECT_TRUE(answered) << seed << ": the continue was offered and taken";
        ExpectReplaysMatch(file, "tapper seed " + std::to_string(seed));
    }
}

}  // namespace
