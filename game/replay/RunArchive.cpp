#include "replay/RunArchive.h"

#include <filesystem>
#include <map>
#include <random>

#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "screens/PauseMenu.h"
#include "screens/ReplayControls.h"

namespace twinfall {

namespace {

RunArchive* gActive = nullptr;

/// The store a watched run sees: its own values, written nowhere. Only the upkeep reaches the
/// player's store, whose writes still in flight must go on while the replay plays.
class ReplayStore : public engine::KeyValueStore {
public:
    explicit ReplayStore(engine::KeyValueStore* player) : player_(player) {}
    int GetInt(std::string_view key, int defaultValue) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void Pump() override {
        if (player_) player_->Pump();
    }
    /// The page being left commits the player's own values: a watched run writes none of its own.
    bool Flush(int milliseconds) override { return player_ ? player_->Flush(milliseconds) : true; }

private:
    engine::KeyValueStore* player_;
    std::map<std::string, int, std::less<>> values_;
};

/// What a watched run takes from the player's store: how it sounds and looks, and the records its
/// game-over screen shows. The first run's hint has been seen already.
constexpr std::string_view kPlayersOwn[] = {StoredKey::Sound,     StoredKey::Music,     StoredKey::Vibration,
                                            StoredKey::BestScore, StoredKey::BestLevel, StoredKey::ReducedFlashing};

GameController* ControllerIn(engine::Scene& scene) {
    engine::GameObject* holder = scene.FindWithTag(Tag::GameController);
    return holder ? holder->GetComponent<GameController>() : nullptr;
}

}  // namespace

/// A replay under way and what it borrowed from the process.
struct RunArchive::Watching {
    ReplayFile file;
    WatchOrigin origin = WatchOrigin::Menu;
    engine::Scene* scene = nullptr;
    std::unique_ptr<RunReplayer> replayer;
    std::unique_ptr<ReplayStore> store;
    engine::KeyValueStore* playerStore = nullptr;
    int32_t lives = 1;
    float objectsSpeed = 0.7f;
    std::mt19937_64 random;
};

RunArchive::RunArchive(engine::Services& services, Options options)
    : services_(services),
      options_(std::move(options)),
      recorder_(options_.recordPath, options_.gameVersion, options_.firstSeed) {
    recorder_.onRunEnded = [this](const ReplayFile& run) { Keep(run); };
    if (!options_.folder.empty()) {
        last_ = ReadKept(LastRunPath(), "last");
        best_ = ReadKept(BestRunPath(), "best");
    }
    services_.sceneLoaded = [this](engine::Scene& scene) { SceneLoaded(scene); };
    services_.sceneUnloading = [this](engine::Scene& scene) { SceneUnloading(scene); };
    gActive = this;
}

RunArchive::~RunArchive() {
    if (watch_) StopWatching();
    services_.sceneLoaded = nullptr;
    services_.sceneUnloading = nullptr;
    if (gActive == this) gActive = nullptr;
}

RunArchive* RunArchive::Active() { return gActive; }

std::string RunArchive::LastRunPath() const {
    return options_.folder.empty() ? "" : (std::filesystem::path(options_.folder) / kLastRunFile).string();
}

std::string RunArchive::BestRunPath() const {
    return options_.folder.empty() ? "" : (std::filesystem::path(options_.folder) / kBestRunFile).string();
}

std::optional<ReplayFile> RunArchive::ReadKept(const std::string& path, const char* which) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;  // nothing kept yet
    ReplayRead read = ReadReplayFile(path);
    if (!read.error.empty()) {
        engine::Log::Error(std::string("The ") + which + " run kept in " + path + " is not offered: " + read.error);
        return std::nullopt;
    }
    return std::move(read.file);
}

void RunArchive::Write(const std::string& path, const ReplayFile& run, const char* which) {
    if (path.empty()) return;
    std::string why;
    if (!WriteReplayFile(path, run, &why)) {
        error_ = why;
        engine::Log::Error(std::string("The ") + which + " run was not kept: " + why);
    }
}

void RunArchive::Keep(const ReplayFile& run) {
    error_.clear();
    last_ = run;
    Write(LastRunPath(), run, "last");
    // Only a higher score replaces the best run; the first to score at all becomes it.
    if (run.summary.score > (best_ ? best_->summary.score : 0)) {
        best_ = run;
        Write(BestRunPath(), run, "best");
    }
    if (!options_.folder.empty() && options_.onWritten) options_.onWritten();
}

void RunArchive::WatchNext(ReplayFile file, WatchOrigin origin) { pending_ = Pending{std::move(file), origin}; }

bool RunArchive::WatchLastRun(engine::Scene& from) {
    // The game is over but no step has told the recorder yet: the run ends here.
    if (!watch_) recorder_.Follow(from);
    // Watching a watched run again plays the same recording.
    const ReplayFile* run = watch_ ? &watch_->file : (last_ ? &*last_ : nullptr);
    if (!run) return false;
    WatchNext(*run, WatchOrigin::GameOver);
    from.LoadScene(SceneName::GameScene);
    return true;
}

bool RunArchive::WatchBestRun(engine::Scene& from) {
    if (!best_) return false;
    WatchNext(*best_, WatchOrigin::Menu);
    from.LoadScene(SceneName::GameScene);
    return true;
}

WatchOrigin RunArchive::origin() const { return watch_ ? watch_->origin : WatchOrigin::Menu; }

const RunReplayer* RunArchive::replayer() const { return watch_ ? watch_->replayer.get() : nullptr; }

const ReplayFile* RunArchive::watched() const { return watch_ ? &watch_->file : nullptr; }

void RunArchive::LetPlayOnAfterTheEnd() {
    if (watch_) services_.time.stepLimit = -1;
}

void RunArchive::Finish() { recorder_.Finish(); }

void RunArchive::SceneLoaded(engine::Scene& scene) {
    if (pending_ && scene.name() == SceneName::GameScene) {
        StartWatching(scene);
        return;
    }
    pending_.reset();
    recorder_.Follow(scene);
}

void RunArchive::SceneUnloading(engine::Scene& scene) {
    if (watch_ && watch_->scene == &scene) {
        StopWatching();
        return;
    }
    recorder_.Unloading(scene);
}

void RunArchive::StartWatching(engine::Scene& scene) {
    auto w = std::make_unique<Watching>();
    w->file = std::move(pending_->file);
    w->origin = pending_->origin;
    pending_.reset();
    w->scene = &scene;
    // What the replay borrows, to be given back when its scene goes.
    w->playerStore = services_.store;
    w->lives = AppSettings::Lives;
    w->objectsSpeed = AppSettings::ObjectsSpeed;
    w->random = services_.random.engine();
    w->store = std::make_unique<ReplayStore>(w->playerStore);
    for (std::string_view key : kPlayersOwn) {
        if (w->playerStore && w->playerStore->HasKey(key)) w->store->SetInt(key, w->playerStore->GetInt(key, 0));
    }
    w->store->SetInt(StoredKey::FirstRunHintShown, 1);
    services_.store = w->store.get();
    ApplyReplaySettings(w->file.settings, *w->store);
    // As when it was recorded (RunRecorder::Begin), whatever the scene before left.
    PauseMenu::GameIsPaused = false;
    w->replayer = std::make_unique<RunReplayer>(w->file);
    w->replayer->Attach(scene);
    if (GameController* gc = ControllerIn(scene)) gc->KeepsRecords = false;
    engine::Log::Info("Watching a recorded run: score " + std::to_string(w->file.summary.score) + ", level " +
                      std::to_string(w->file.summary.level) + ", " + std::to_string(w->file.summary.steps) + " steps");
    watch_ = std::move(w);
    if (ReplayControls* controls = scene.FindObjectOfType<ReplayControls>()) controls->Begin(*this);
}

void RunArchive::StopWatching() {
    Watching& w = *watch_;
    w.replayer->Finish();
    services_.store = w.playerStore;
    AppSettings::Lives = w.lives;
    AppSettings::ObjectsSpeed = w.objectsSpeed;
    services_.random.engine() = w.random;
    // Fast-forward ends with the replay; a pause (time scale 0) stays as the menus expect it.
    if (services_.time.timeScale > 1.0f) services_.time.timeScale = 1.0f;
    watch_.reset();
}

}  // namespace twinfall
