// libFuzzer target of the replay file reader: the input is read as a file as it is, and again with
// its last four bytes set to the checksum of the rest, so that mutations get past the checksum to
// the fields behind it. A file the reader accepts must write back to bytes that read the same, and
// a short one (at most kMaxPlayedSteps steps) is played in a live game scene, as --replay plays
// it, where a value the reader should have refused would trip the game or the sanitizers. Built
// with TWINFALL_FUZZ (scripts/fuzz.sh).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/AppSettings.h"
#include "core/Names.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "screens/PauseMenu.h"
#include "replay/ReplayFile.h"
#include "replay/RunReplay.h"
#include "scenes/Scenes.h"

namespace {

using namespace twinfall;

constexpr uint32_t kMaxPlayedSteps = 250;

/// A broken promise of the reader: stop with the input kept as the artifact.
void Require(bool holds) {
    if (!holds) std::abort();
}

void Play(const ReplayFile& file) {
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;
    engine::HeadlessOptions options;
    options.seed = file.seed;
    engine::HeadlessRunner runner(options);
    ApplyReplaySettings(file.settings, runner.store());
    RegisterGameScenes(runner.engine());
    runner.Load(SceneName::GameScene);
    RunReplayer replayer(file);
    replayer.Attach(runner.scene());
    // An overlay's countdown waits on the clock: a few seconds past the run's own length are
    // enough to see it through.
    for (uint32_t frame = 0; frame < file.summary.steps + 300 && !replayer.done() && runner.engine().scene() &&
                             runner.engine().scene()->name() == SceneName::GameScene;
         ++frame) {
        runner.Frame();
    }
    if (runner.engine().scene() && runner.engine().scene()->name() == SceneName::GameScene) replayer.Finish();
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;
}

void Check(const std::vector<uint8_t>& bytes) {
    const ReplayRead read = DecodeReplay(bytes);
    if (!read.error.empty()) return;
    const std::vector<uint8_t> again = EncodeReplay(read.file);
    const ReplayRead reread = DecodeReplay(again);
    Require(reread.error.empty());
    Require(EncodeReplay(reread.file) == again);
    Require(reread.file.seed == read.file.seed && reread.file.summary == read.file.summary &&
            reread.file.settings == read.file.settings && reread.file.entries.size() == read.file.entries.size());
    if (read.file.summary.steps <= kMaxPlayedSteps) Play(read.file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    Check(bytes);
    if (size >= 4) {
        const uint32_t crc = Crc32(bytes.data(), size - 4);
        for (int i = 0; i < 4; ++i) bytes[size - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
        Check(bytes);
    }
    return 0;
}
