#pragma once
// Recording and replaying runs. A run is one load of the game scene, from its first physics step
// to the game over, the load of another scene or the end of the program. Play depends on the
// physics steps alone (the engine resumes scaled waits in steps, the recovery period counts
// physics time), so a run is decided by its seed, its settings, what each physics step saw of
// the devices and the answers to the continue overlay, which is all a recording keeps.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "engine/Ref.h"
#include "replay/ReplayFile.h"
#include "screens/AdLifeMenu.h"

namespace engine {
class KeyValueStore;
class Scene;
}  // namespace engine

namespace twinfall {

/// The settings of the store and of the process that change play, now.
ReplaySettings CurrentReplaySettings(const engine::KeyValueStore* store);
/// Puts `settings` into the store and the process, before the game scene is loaded.
void ApplyReplaySettings(const ReplaySettings& settings, engine::KeyValueStore& store);

/// Lives lost, counted the same way while recording and replaying: every life the counter loses
/// between two physics steps, and the contact that opens the continue overlay.
class RunTally {
public:
    void Observe(const GameController* gc);
    void OverlayOpened() { ++livesLost_; }
    int32_t livesLost() const { return livesLost_; }

private:
    int32_t lives_ = -1;
    int32_t livesLost_ = 0;
};

/// Records every run of a process into one file, which holds the last run that ended.
class RunRecorder : private AdLifeMenu::Watcher {
public:
    /// `firstSeed` seeds the first run; each later run draws its seed from the random source.
    /// An empty `path` keeps the runs in memory only (last()).
    RunRecorder(std::string path, std::string gameVersion, uint64_t firstSeed);
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;
    ~RunRecorder() override;  // leaves the engine alone: call Finish while it lives

    /// Before every frame, with the scene that plays it: a new load of the game scene begins a
    /// run (and ends the one before it); a game over ends it.
    void Follow(engine::Scene& scene);
    /// The program stops: the run under way ends now. Call while its scene still exists.
    void Finish();
    /// `scene` is about to be destroyed: a run it plays ends now, while its score can still be read
    /// (the engine's sceneUnloading). Without this, a run that is left ends at the next Follow.
    void Unloading(engine::Scene& scene);
    /// Called with every run that ends, after it is written.
    std::function<void(const ReplayFile&)> onRunEnded;

    /// Runs ended and written (kept in memory only, with no path), and the last of them.
    int written() const { return written_; }
    /// A run is being recorded now.
    bool recording() const { return recording_; }
    const std::optional<ReplayFile>& last() const { return last_; }
    /// Why the last write failed; empty when it did not.
    const std::string& error() const { return error_; }

private:
    void Begin(engine::Scene& scene);
    void OnStep(const engine::StepInput& input);
    void End(uint32_t steps);
    long StepsDone() const;
    void Opened() override;
    void Answered(bool continued) override;

    std::string path_;
    std::string gameVersion_;
    uint64_t nextSeed_;
    bool firstRun_ = true;
    engine::Scene* scene_ = nullptr;
    engine::Services* services_ = nullptr;
    bool recording_ = false;
    long base_ = 0;
    engine::Ref<GameController> gc_;
    engine::Ref<AdLifeMenu> overlay_;
    RunTally tally_;
    ReplayFile file_;
    engine::StepInput previous_;
    int written_ = 0;
    std::optional<ReplayFile> last_;
    std::string error_;
};

/// Plays a recording back into a freshly loaded game scene.
class RunReplayer : private AdLifeMenu::Watcher {
public:
    explicit RunReplayer(const ReplayFile& file);
    RunReplayer(const RunReplayer&) = delete;
    RunReplayer& operator=(const RunReplayer&) = delete;
    ~RunReplayer() override;

    /// Right after the game scene is loaded, before its first frame: seeds the random source,
    /// gives the steps the recorded input, the overlay the recorded answers, and stops the
    /// physics steps at the run's length.
    void Attach(engine::Scene& scene);
    /// Every step of the run has been played.
    bool done() const;
    /// What the replay came to so far; call while the scene exists. Detaches from the engine.
    ReplaySummary Finish();
    /// Entries of the recording that play never asked for (an answer to an overlay that did not
    /// open where it did): 0 when play followed the recording.
    size_t unused() const;

private:
    void OnStep(engine::StepInput& input);
    long StepsDone() const;
    void Opened() override { tally_.OverlayOpened(); }
    std::optional<bool> RecordedAnswer() override;

    const ReplayFile& file_;
    std::vector<const ReplayEntry*> inputs_;
    std::vector<const ReplayEntry*> answers_;
    size_t nextInput_ = 0;
    size_t nextAnswer_ = 0;
    engine::Services* services_ = nullptr;
    long base_ = 0;
    engine::Ref<GameController> gc_;
    engine::Ref<AdLifeMenu> overlay_;
    RunTally tally_;
    engine::StepInput previous_;
};

/// How a replay is played: the frame time, or a varying one.
struct ReplayPlayOptions {
    float frameTime = 0.02f;
    /// Frame times drawn from VaryingFrameTimes(varySeed) instead of frameTime.
    bool vary = false;
    uint64_t varySeed = 1;
};

struct ReplayOutcome {
    ReplaySummary summary;
    /// Every step of the recording was played.
    bool finished = false;
    /// Recorded entries play never reached.
    size_t unused = 0;
    double simulatedSeconds = 0.0;
    bool matches(const ReplayFile& file) const { return finished && unused == 0 && summary == file.summary; }
};

/// Frame times of an uneven device: mostly between 1/240 and 1/20 s, now and then a stall of
/// a quarter of a second. The same seed gives the same times.
std::function<float()> VaryingFrameTimes(uint64_t seed);

/// Plays `file` headless in a game scene of its own, with a store in memory, and says what it came
/// to. Uses the game's process-wide settings, put back to a fresh process's afterwards.
ReplayOutcome PlayReplay(const ReplayFile& file, const ReplayPlayOptions& options);

}  // namespace twinfall
