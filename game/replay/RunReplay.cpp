/*
 * Reduces a run of the game scene to a seed, settings, step inputs and overlay answers, and plays
 * such a recording back. The recorder listens through the input's step observer and the replayer
 * feeds its step source; both also act as the continue overlay's watcher and count steps from the
 * moment they start, so a stamp means the same step to either. Order matters: settings go in
 * before the scene loads, Attach follows the load, and Finish comes while the scene lives.
 * PlayReplay goes through that whole order on a headless engine.
 */
#include "replay/RunReplay.h"

#include "core/AppSettings.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include <random>

#include "engine/Headless.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"
#include "screens/PauseMenu.h"

namespace twinfall {

namespace {

// Index i is pointLife[i] of the settings for reading and writing alike, so another order here
// would change which life an existing recording unlocks.
constexpr std::string_view kPointLives[3] = {StoredKey::PointLife1, StoredKey::PointLife2, StoredKey::PointLife3};

engine::Ref<GameController> ControllerOf(engine::Scene& scene) {
    engine::GameObject* holder = scene.FindWithTag(Tag::GameController);
    GameController* gc = holder ? holder->GetComponent<GameController>() : nullptr;
    return gc ? gc->ref<GameController>() : engine::Ref<GameController>();
}

engine::Ref<AdLifeMenu> OverlayOf(engine::Scene& scene) {
    AdLifeMenu* menu = scene.FindObjectOfType<AdLifeMenu>();
    return menu ? menu->ref<AdLifeMenu>() : engine::Ref<AdLifeMenu>();
}

}  // namespace

ReplaySettings CurrentReplaySettings(const engine::KeyValueStore* store) {
    ReplaySettings s;
    const auto get = [&](std::string_view key) { return store ? store->GetInt(key, 0) : 0; };
    // Any positive value counts for the levels: a stored 2 is true here but false for a point
    // life.
    s.standardLevels = get(StoredKey::StandartLevels) > 0;
    s.additionalLevels = get(StoredKey::AdditionalLevels) > 0;
    // Only the value 1 unlocks a point life.
    for (int i = 0; i < 3; ++i) s.pointLife[i] = get(kPointLives[i]) == 1;
    s.baseLives = AppSettings::Lives;
    s.objectsSpeed = AppSettings::ObjectsSpeed;
    return s;
}

// Overwrites process-wide values as well as the store, so the caller has to put AppSettings back
// afterwards.
void ApplyReplaySettings(const ReplaySettings& settings, engine::KeyValueStore& store) {
    store.SetInt(StoredKey::StandartLevels, settings.standardLevels ? 1 : 0);
    store.SetInt(StoredKey::AdditionalLevels, settings.additionalLevels ? 1 : 0);
    for (int i = 0; i < 3; ++i) store.SetInt(kPointLives[i], settings.pointLife[i] ? 1 : 0);
    AppSettings::Lives = settings.baseLives;
    AppSettings::ObjectsSpeed = settings.objectsSpeed;
}

// Adds up the drops between two looks, while a gain just moves the baseline: lives seen as 3, 2,
// 3, 1 give 1 + 2 = 3 lost. The starting -1 means nothing seen yet, so the first look adds
// nothing. A loss and a gain between two looks would cancel out, so recording and replaying have
// to look at the same moments.
void RunTally::Observe(const GameController* gc) {
    if (!gc) return;
    if (lives_ >= 0 && gc->Lives < lives_) livesLost_ += lives_ - gc->Lives;
    lives_ = gc->Lives;
}

// ---- recording ----

RunRecorder::RunRecorder(std::string path, std::string gameVersion, uint64_t firstSeed)
    : path_(std::move(path)), gameVersion_(std::move(gameVersion)), nextSeed_(firstSeed) {}

// The engine may be gone by now: Finish, called while it lives, is what ends a run.
RunRecorder::~RunRecorder() = default;

long RunRecorder::StepsDone() const { return services_->time.fixedStepCount() - base_; }

// A different scene address marks a new load. In an unchanged scene this looks for a game over
// between frames; OnStep finds one that falls between two steps of the same frame.
void RunRecorder::Follow(engine::Scene& scene) {
    if (&scene != scene_) {
        // End must come before Begin, which replaces the file_, base_ and gc_ that End still
        // depends on.
        if (recording_) End(static_cast<uint32_t>(StepsDone()));  // the run was left
        scene_ = &scene;
        if (scene.name() == SceneName::GameScene) Begin(scene);
        return;
    }
    if (recording_) {
        if (const GameController* gc = gc_.get(); gc && gc->IsGameOver()) End(static_cast<uint32_t>(StepsDone()));
    }
}

void RunRecorder::Finish() {
    if (recording_) End(static_cast<uint32_t>(StepsDone()));
}

void RunRecorder::Unloading(engine::Scene& scene) {
    if (&scene != scene_) return;
    if (recording_) End(static_cast<uint32_t>(StepsDone()));
    // The next scene may be built where this one was: it is a new one all the same.
    scene_ = nullptr;
}

void RunRecorder::Begin(engine::Scene& scene) {
    services_ = &scene.services();
    engine::Services& s = *services_;
    // Each run has a seed of its own, so that it replays without what came before it.
    const uint64_t seed = firstRun_ ? nextSeed_ : s.random.engine()();
    firstRun_ = false;
    // Reseeding has to follow the draw of the seed and precede the run's first step, so that the
    // replayer, seeding with the same number, starts from the same random state.
    s.random.Seed(seed);
    // A run left from the pause panel leaves the flag set until the next pause menu starts, which
    // may be after the run controller's first point: each run starts unpaused, as its replay does.
    PauseMenu::GameIsPaused = false;
    file_ = ReplayFile{};
    file_.gameVersion = gameVersion_;
    file_.seed = seed;
    file_.settings = CurrentReplaySettings(s.store);
    base_ = s.time.fixedStepCount();
    gc_ = ControllerOf(scene);
    overlay_ = OverlayOf(scene);
    if (AdLifeMenu* menu = overlay_.get()) menu->watcher = this;
    tally_ = RunTally{};
    // The replayer also starts from a blank previous step; both predict the first step from it.
    previous_ = engine::StepInput{};
    recording_ = true;
    s.input.SetStepObserver([this](const engine::StepInput& input) { OnStep(input); });
}

// Keeps a step only when its input differs from what QuietStep predicts from the step before,
// since the replayer makes the same prediction. With steps 1 to 9 as predicted and a tap on step
// 10, one entry stamped 10 is stored.
void RunRecorder::OnStep(const engine::StepInput& input) {
    if (!recording_) return;
    // The state the last step left, before this one runs.
    tally_.Observe(gc_.get());
    const long step = StepsDone();
    // The count already includes the step about to run, which is no longer part of the run: a game
    // over seen as step 501 begins gives a length of 500.
    if (const GameController* gc = gc_.get(); gc && gc->IsGameOver()) {
        End(static_cast<uint32_t>(step - 1));
        return;
    }
    if (file_.entries.size() < kMaxReplaySteps && !SameStep(input, QuietStep(previous_))) {
        ReplayEntry e;
        e.step = static_cast<uint32_t>(step);
        e.input = input;
        file_.entries.push_back(std::move(e));
    }
    previous_ = input;
}

void RunRecorder::Opened() { tally_.OverlayOpened(); }

void RunRecorder::Answered(bool continued) {
    if (!recording_) return;
    ReplayEntry e;
    e.kind = ReplayEntry::Kind::Answer;
    e.step = static_cast<uint32_t>(StepsDone());
    e.continued = continued;
    file_.entries.push_back(std::move(e));
}

void RunRecorder::End(uint32_t steps) {
    recording_ = false;
    services_->input.SetStepObserver({});
    if (AdLifeMenu* menu = overlay_.get()) menu->watcher = nullptr;
    // Catches a life lost in the last step, which no further OnStep will see. RunReplayer::Finish
    // takes the same last look.
    tally_.Observe(gc_.get());
    if (const GameController* gc = gc_.get()) {
        file_.summary.score = gc->Score;
        file_.summary.level = gc->Level;
    }
    file_.summary.livesLost = tally_.livesLost();
    file_.summary.steps = std::min(steps, kMaxReplaySteps);
    error_.clear();
    // Without a path nothing is written and the run still counts. A failed write leaves the count
    // alone, but the run still reaches last_ and onRunEnded.
    if (path_.empty() || WriteReplayFile(path_, file_, &error_)) {
        ++written_;
    } else {
        engine::Log::Error("The replay was not saved: " + error_);
    }
    last_ = std::move(file_);
    file_ = ReplayFile{};
    if (onRunEnded) onRunEnded(*last_);
}

// ---- replaying ----

RunReplayer::RunReplayer(const ReplayFile& file) : file_(file) {
    // Sorts the entries into two queues in recorded order, which advance separately. They point
    // into the caller's ReplayFile, which must outlive this object unchanged.
    for (const ReplayEntry& e : file_.entries) {
        (e.kind == ReplayEntry::Kind::Input ? inputs_ : answers_).push_back(&e);
    }
}

RunReplayer::~RunReplayer() = default;

long RunReplayer::StepsDone() const { return services_->time.fixedStepCount() - base_; }

void RunReplayer::Attach(engine::Scene& scene) {
    services_ = &scene.services();
    engine::Services& s = *services_;
    s.random.Seed(file_.seed);
    base_ = s.time.fixedStepCount();
    // The limit is an absolute count: attached at 40 with 500 recorded steps, physics stops at
    // 540.
    s.time.stepLimit = base_ + static_cast<long>(file_.summary.steps);
    gc_ = ControllerOf(scene);
    overlay_ = OverlayOf(scene);
    if (AdLifeMenu* menu = overlay_.get()) menu->watcher = this;
    s.input.SetStepSource([this](engine::StepInput& input) { OnStep(input); });
}

void RunReplayer::OnStep(engine::StepInput& input) {
    tally_.Observe(gc_.get());
    const long step = StepsDone();
    // Steps before the entry's stamp see the devices at rest, as they did when recorded.
    engine::StepInput s = QuietStep(previous_);
    // Only the front entry is compared, and by exact stamp; entries left in the queue show up in
    // unused().
    if (nextInput_ < inputs_.size() && inputs_[nextInput_]->step == static_cast<uint32_t>(step)) {
        s = inputs_[nextInput_++]->input;
    }
    const float dt = services_->time.fixedDeltaTime;
    for (engine::Touch& t : s.touches) {
        t.deltaTime = t.phase == engine::TouchPhase::Began ? 0.0f : dt;
        t.deltaPosition = {};
    }
    previous_ = s;
    input = std::move(s);
}

// An answer stays queued until the replay stands at its stamp, so asking early gives nullopt and
// loses nothing.
std::optional<bool> RunReplayer::RecordedAnswer() {
    if (nextAnswer_ >= answers_.size() || answers_[nextAnswer_]->step != static_cast<uint32_t>(StepsDone())) {
        return std::nullopt;
    }
    return answers_[nextAnswer_++]->continued;
}

bool RunReplayer::done() const { return services_ && StepsDone() >= static_cast<long>(file_.summary.steps); }

size_t RunReplayer::unused() const { return (inputs_.size() - nextInput_) + (answers_.size() - nextAnswer_); }

ReplaySummary RunReplayer::Finish() {
    ReplaySummary summary;
    if (!services_) return summary;
    tally_.Observe(gc_.get());
    if (const GameController* gc = gc_.get()) {
        summary.score = gc->Score;
        summary.level = gc->Level;
    }
    summary.livesLost = tally_.livesLost();
    summary.steps = static_cast<uint32_t>(std::max(0L, StepsDone()));
    services_->input.SetStepSource({});
    services_->time.stepLimit = -1;
    if (AdLifeMenu* menu = overlay_.get()) menu->watcher = nullptr;
    services_ = nullptr;
    return summary;
}

// ---- a whole replay ----

std::function<float()> VaryingFrameTimes(uint64_t seed) {
    // Copies of the returned function share this generator and advance one sequence.
    auto rng = std::make_shared<std::mt19937_64>(seed);
    return [rng] {
        const uint64_t r = (*rng)();
        // The whole number decides on a stall; otherwise the bits above the lowest eight give 0 to
        // 2200 tenths, so 20 to 240 frames a second.
        if (r % 97 == 0) return 0.25f;
        // 1/240 to 1/20 s, evenly in frames a second.
        const double fps = 20.0 + static_cast<double>((r >> 8) % 2201) / 10.0;
        return static_cast<float>(1.0 / fps);
    };
}

ReplayOutcome PlayReplay(const ReplayFile& file, const ReplayPlayOptions& options) {
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;
    ReplayOutcome outcome;
    {
        // The inner scope destroys the replayer, then the runner, before the process settings are
        // reset below.
        engine::HeadlessOptions headless;
        headless.seed = file.seed;
        headless.frameTime = options.frameTime;
        headless.drawn = false;  // a check of the recording: nobody watches
        engine::HeadlessRunner runner(headless);
        ApplyReplaySettings(file.settings, runner.store());
        RegisterGameScenes(runner.engine());
        runner.Load(SceneName::GameScene);
        RunReplayer replayer(file);
        replayer.Attach(runner.scene());
        const std::function<float()> frameTimes = options.vary ? VaryingFrameTimes(options.varySeed) : nullptr;
        // Paused play (an overlay's countdown) takes real time; anything far beyond the run's own
        // length means play went another way.
        const double limit = file.summary.steps * 0.02 * 2.0 + 15.0 * static_cast<double>(file.entries.size() + 4);
        // Ends on completion, on a lost or changed scene, or at the time limit: 3000 steps and 6
        // entries allow 3000 * 0.02 * 2 + 15 * 10 = 270 seconds.
        while (!replayer.done() && runner.now() < limit && runner.engine().scene() &&
               runner.engine().scene()->name() == SceneName::GameScene) {
            if (frameTimes) runner.SetFrameTime(frameTimes());
            runner.Frame();
        }
        // Read before Finish, which clears services_ and so makes done() false.
        outcome.finished = replayer.done();
        outcome.unused = replayer.unused();
        outcome.summary = replayer.Finish();
        outcome.simulatedSeconds = runner.now();
    }
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;
    return outcome;
}

}  // namespace twinfall
