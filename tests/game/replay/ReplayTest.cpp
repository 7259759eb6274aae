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

// The process id keeps test processes running side by side off each other's files. Within one
// process the same name gives the same path again, which works because ReadBack deletes the file
// once it is read.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("twinfall-replay-" + std::to_string(::getpid()) + "-" + name)).string();
}

/// The file the recorder wrote, read back: it must hold what the recorder kept.
ReplayFile ReadBack(const std::string& path, const RunRecorder& recorder) {
    ReplayRead read = ReadReplayFile(path);
    // Deleted before the checks, so a failing expectation leaves no file behind.
    std::remove(path.c_str());
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(recorder.last().has_value());
    // EXPECT_TRUE does not stop the function, so the optional is tested again before it is
    // dereferenced.
    if (recorder.last()) {
        EXPECT_EQ(read.file.summary, recorder.last()->summary);
        EXPECT_EQ(read.file.settings, recorder.last()->settings);
        EXPECT_EQ(read.file.seed, recorder.last()->seed);
        // Entries are compared by number only; their contents are covered by the encoding tests
        // below and, indirectly, by replaying the file.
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
    // Both callbacks capture the recorder by reference, so it has to outlive Play. Follow is
    // called before each frame, and Finish closes a run that is still going when the time is up.
    run.beforeFrame = [&](engine::Scene& s) { recorder.Follow(s); };
    run.atEnd = [&](engine::Scene&) { recorder.Finish(); };
    AutoplayRun::Play(run, {});
    EXPECT_GE(recorder.written(), 1);
    return ReadBack(path, recorder);
}

/// Taps at random moments with random lengths (some long enough to hold), in the middle of the
/// field (above the continue overlay's buttons, so that its countdown runs out and continues),
/// at 60 frames a second, until the game is over or `seconds` have passed.
ReplayFile RecordTapper(uint64_t seed, double seconds, bool reducedFlashing = false) {
    FreshProcess(nullptr);
    const std::string path = TempPath("tapper.twr");
    RunRecorder recorder(path, "test", seed);
    engine::HeadlessOptions options;
    options.seed = seed;
    options.frameTime = 1.0f / 60.0f;
    engine::HeadlessRunner runner(options);
    // The settings go into the store before the scene is loaded, so that the run starts with them.
    runner.store().SetInt(StoredKey::StandartLevels, 1);
    runner.store().SetInt(StoredKey::AdditionalLevels, 1);
    runner.store().SetInt(StoredKey::ReducedFlashing, reducedFlashing ? 1 : 0);
    RegisterGameScenes(runner.engine());
    EXPECT_TRUE(runner.Load(SceneName::GameScene));
    // Derives the tapper's own random stream from the seed: seed 3 gives 3 * 7919 + 1 = 23758. The
    // same seed taps alike each time with one standard library, but the distributions may yield
    // other values with another library.
    std::mt19937_64 rng(seed * 7919u + 1u);
    std::uniform_real_distribution<double> gap(0.1, 1.6), hold(0.03, 0.6), x(150.0, 390.0);
    double nextTap = 2.0;
    while (runner.now() < seconds && !twinfalltest::ControllerOf(runner).IsGameOver()) {
        if (runner.now() >= nextTap) {
            const engine::Vector2 at{static_cast<float>(x(rng)), 600.0f};
            runner.PressAt(0.0, at);
            // The release is queued ahead while the loop goes on. As a gap can be shorter than a
            // hold, presses may overlap: with a gap of 0.1 s and a hold of 0.6 s, the next press
            // comes about 0.5 s before this release.
            runner.ReleaseAt(hold(rng), at);
            nextTap = runner.now() + gap(rng);
        }
        recorder.Follow(runner.scene());
        runner.Frame();
    }
    // The loop follows before each frame, so one more call is needed for the recorder to see the
    // state the last frame left, game over included, before Finish closes the run.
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

// Recordings are made at 60 frames a second, so "60" repeats the recorded rate while "30" and
// "144" lie on either side of it. "vary" has a fixed seed, so a failure there can be repeated.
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
        // Checked beside the score because an outcome could match by chance although some recorded
        // input was never played.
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
        // At 0.02 s a step, 90 s hold 4500 steps, so 4000 leaves some slack. A run that is too
        // short or has no score would make the comparison below prove little, hence the ASSERTs.
        ASSERT_GT(file.summary.steps, 4000u) << seed;
        ASSERT_GT(file.summary.score, 0) << seed;
        ExpectReplaysMatch(file, "autopilot seed " + std::to_string(seed));
    }
}

TEST(ReplayTest, ARandomTappersRunWithLivesLostAndAContinueReplaysAtEveryFrameRate) {
    for (const uint64_t seed : {3u, 11u, 12u}) {
        const ReplayFile file = RecordTapper(seed, 400.0);
        // This and the search for an Answer entry make sure the recording really goes through lost
        // lives and a continue; otherwise the replays could agree without ever touching those
        // paths.
        EXPECT_GT(file.summary.livesLost, 3) << seed << ": the tapper loses its lives";
        const bool answered = std::any_of(file.entries.begin(), file.entries.end(),
                                          [](const ReplayEntry& e) { return e.kind == ReplayEntry::Kind::Answer; });
        EXPECT_TRUE(answered) << seed << ": the continue was offered and taken";
        ExpectReplaysMatch(file, "tapper seed " + std::to_string(seed));
    }
}

// The recovery period only looks different with reduced flashing: a run recorded with it replays
// without it (PlayReplay's store has it off) to the same outcome, through the same lost lives.
TEST(ReplayTest, ARunRecordedWithReducedFlashingReplaysTheSameWithout) {
    // Seed 11 is also used by the test above, so the tapper's random stream is the same and
    // reduced flashing is the only setting that differs.
    const ReplayFile file = RecordTapper(11u, 400.0, true);
    EXPECT_GT(file.summary.livesLost, 3) << "the pulse was shown";
    ExpectReplaysMatch(file, "tapper with reduced flashing");
}

}  // namespace

namespace {

/// A small recording with each kind of entry: a tap, a drag, a touch, the back key, an answer.
ReplayFile SampleFile() {
    ReplayFile f;
    f.gameVersion = "1.2.3";
    // All eight bytes differ, so a swapped or dropped byte would change the value read back.
    f.seed = 0x0123456789abcdefull;
    f.settings.additionalLevels = false;
    f.settings.pointLife[1] = true;
    f.settings.baseLives = 2;
    f.settings.objectsSpeed = 0.76f;
    f.summary = {1234, 7, 5, 9000};
    // Appends an entry in call order and leaves its kind at the default; only the answer at the
    // end sets one.
    auto input = [&](uint32_t step, auto&& fill) {
        ReplayEntry e;
        e.step = step;
        fill(e.input);
        f.entries.push_back(e);
    };
    // A tap takes two entries, down at step 10 and up at step 14, with nothing stored for the
    // steps between. The drag below needs a third entry for its move at step 301.
    input(10, [](engine::StepInput& s) { s.down = s.held = true; s.pointer = {270, 600}; });
    input(14, [](engine::StepInput& s) { s.up = true; s.pointer = {270, 600}; });
    input(300, [](engine::StepInput& s) { s.down = s.held = true; s.pointer = {100.25f, -3}; });
    input(301, [](engine::StepInput& s) { s.held = true; s.pointer = {180.5f, 2}; });
    input(302, [](engine::StepInput& s) { s.up = true; s.pointer = {180.5f, 2}; });
    input(500, [](engine::StepInput& s) { s.touches = {{3, {12, 900}, {}, 0.0f, engine::TouchPhase::Began}}; });
    input(520, [](engine::StepInput& s) { s.touches = {{3, {40, 880}, {}, 0.02f, engine::TouchPhase::Ended}}; });
    input(521, [](engine::StepInput& s) { s.back = true; });
    ReplayEntry answer;
    answer.kind = ReplayEntry::Kind::Answer;
    answer.step = 4000;
    answer.continued = true;
    f.entries.push_back(answer);
    return f;
}

TEST(ReplayFileTest, AFileReadsBackAsItWasWrittenInAFewBytesAnEdge) {
    const ReplayFile f = SampleFile();
    const std::vector<uint8_t> bytes = EncodeReplay(f);
    const ReplayRead read = DecodeReplay(bytes);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.file.gameVersion, "1.2.3");
    EXPECT_EQ(read.file.seed, f.seed);
    EXPECT_EQ(read.file.settings, f.settings);
    EXPECT_EQ(read.file.summary, f.summary);
    // The loop indexes both lists by the same counter, so unequal sizes must stop the test here.
    ASSERT_EQ(read.file.entries.size(), f.entries.size());
    for (size_t i = 0; i < f.entries.size(); ++i) {
        const ReplayEntry& a = f.entries[i];
        const ReplayEntry& b = read.file.entries[i];
        EXPECT_EQ(a.step, b.step) << i;
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.continued, b.continued) << i;
        EXPECT_TRUE(SameStep(a.input, b.input)) << i;
    }
    // Header (about 40 bytes) and checksum, then a few bytes for each edge.
    EXPECT_LT(bytes.size(), 40u + 4u + 8u * f.entries.size());
}

TEST(ReplayFileTest, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = EncodeReplay(SampleFile());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* error;
    };
    // The texts also fix which reason wins. A shortened file or an inserted byte no longer fits
    // the checksum either, yet the reader must name the truncation or the extra bytes. The extra
    // byte goes in before the last four, so the checksum stays at the end.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a replay file"},
        {"another kind of file", [](auto& b) { b[0] = 'P'; }, "not a replay file"},
        {"a newer version", [](auto& b) { b[4] = 2; }, "a replay of format version 2; this game reads version 1"},
        {"cut inside the header", [](auto& b) { b.resize(20); }, "truncated"},
        {"cut inside the entries", [](auto& b) { b.resize(b.size() - 12); }, "truncated"},
        {"a bit flipped in the score", [](auto& b) { b[26] ^= 4; }, "damaged (checksum mismatch)"},
        {"a bit flipped in the checksum", [](auto& b) { b.back() ^= 1; }, "damaged (checksum mismatch)"},
        {"bytes added", [](auto& b) { b.insert(b.end() - 4, 0); }, "damaged (bytes after the last entry)"},
        {"a game version of 200 bytes", [](auto& b) { b[6] = 200; b[7] = 1; }, "damaged (game version too long)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_EQ(DecodeReplay(bytes).error, c.error) << c.name;
    }
    // Whatever is cut off or changed, the reader says so and never reads past the end.
    for (size_t n = 0; n < good.size(); ++n) {
        // Tries each proper prefix, from no bytes to all but the last; the complete file is left
        // out because it must decode.
        EXPECT_NE(DecodeReplay(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n))).error, "") << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> bytes = good;
            bytes[i] ^= static_cast<uint8_t>(1 << bit);
            // Each pass flips a single bit in a new copy, so damages never add up or cancel out.
            // The checksum's own bytes are included.
            EXPECT_NE(DecodeReplay(bytes).error, "") << i << ":" << bit;
        }
    }
}

TEST(ReplayFileTest, AFileThatCannotBeReadSaysSo) {
    EXPECT_EQ(ReadReplayFile("/nonexistent/run.twr").error, "cannot be read");
    std::string why;
    // The directory does not exist, so the file cannot be created. The reason starts out empty,
    // which means any text in it came from this call.
    EXPECT_FALSE(WriteReplayFile("/nonexistent/run.twr", SampleFile(), &why));
    EXPECT_NE(why, "");
}

}  // namespace
