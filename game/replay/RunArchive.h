#pragma once
// The runs a player keeps, and watching them again.
//
// Every run of the game scene is recorded. When it ends it becomes the last run and, when it scored
// more than the best run kept (or is the first to score at all), the best run; each is kept in a
// file of the data folder, written whole under a temporary name and then renamed over the old one,
// so a crash never leaves a damaged kept run. A kept file that cannot be read is logged once, when
// the archive opens, and left alone: nothing is offered in its place until a new run replaces it.
//
// Watching plays a recording in the real game scene. Its physics steps take their input from the
// file (the player's taps and keys still reach the buttons: pause, resume, leave, fast-forward), its
// continue overlay is answered as it was, and nothing of it is kept: the scene sees a store of its
// own (the player's sound, music, flashing and records copied in, the recording's settings that
// change play laid over them) that writes nowhere, the run controller keeps no records and reports
// no score, and the watched run is never recorded. When the watched scene goes, the player's store,
// the process's settings and the random source are back as they were.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "replay/ReplayFile.h"
#include "replay/RunReplay.h"

namespace engine {
class KeyValueStore;
class Scene;
class Services;
}  // namespace engine

namespace twinfall {

/// Where watching began, and so where it leads when the recording ends.
enum class WatchOrigin {
    /// The game-over screen of the run just played: the watched run ends on its own game-over screen.
    GameOver,
    /// The main menu: back to the menu a moment after the recording ends.
    Menu,
    /// `--replay FILE` in a window: to the menu, as from the menu.
    CommandLine,
};

class RunArchive {
public:
    struct Options {
        /// The data folder (the store's); empty keeps the runs in memory only.
        std::string folder;
        std::string gameVersion;
        /// Seeds the first run; each later one draws its seed from the random source.
        uint64_t firstSeed = 1;
        /// --record FILE: every run is also written there, so the file holds the last one.
        std::string recordPath;
        /// Called after a kept file has been written (the browser copies the folder to lasting
        /// storage then); empty for none.
        std::function<void()> onWritten;
    };
    static constexpr const char* kLastRunFile = "last-run.twr";
    static constexpr const char* kBestRunFile = "best-run.twr";

    /// Reads the kept runs and listens to `services`' scene loads; the new archive is Active().
    RunArchive(engine::Services& services, Options options);
    RunArchive(const RunArchive&) = delete;
    RunArchive& operator=(const RunArchive&) = delete;
    /// Stops listening. Call Finish first while the scene lives, for the run under way to be kept.
    ~RunArchive();

    /// The archive of the process; null when none keeps runs (nothing then offers a replay).
    static RunArchive* Active();

    /// The last run that ended, and the best kept one; none before any (or when the file is damaged).
    const std::optional<ReplayFile>& lastRun() const { return last_; }
    const std::optional<ReplayFile>& bestRun() const { return best_; }

    /// The next load of the game scene plays `file` instead of a new run; a load of any other scene
    /// drops the request.
    void WatchNext(ReplayFile file, WatchOrigin origin);
    /// From a game-over screen: the run just played (ended now if its recording still runs), in the
    /// game scene loaded at the end of this frame; false when there is none.
    bool WatchLastRun(engine::Scene& from);
    /// From the main menu: the best run, likewise; false when there is none.
    bool WatchBestRun(engine::Scene& from);

    /// A recording plays in the current scene.
    bool watching() const { return watch_ != nullptr; }
    WatchOrigin origin() const;
    /// The replay under way; null when nothing is watched.
    const RunReplayer* replayer() const;
    /// The recording being watched; null when nothing is.
    const ReplayFile* watched() const;
    /// The scene of the replay under way can go on past the recording's end (its game is over):
    /// the steps it still takes see nobody's input.
    void LetPlayOnAfterTheEnd();

    /// The program stops: the run under way ends and is kept. Call while its scene exists.
    void Finish();
    const RunRecorder& recorder() const { return recorder_; }
    /// Why the last write of a kept file failed; empty when it did not.
    const std::string& error() const { return error_; }
    /// The paths of the kept files ("" without a folder).
    std::string LastRunPath() const;
    std::string BestRunPath() const;

private:
    struct Watching;
    void SceneLoaded(engine::Scene& scene);
    void SceneUnloading(engine::Scene& scene);
    void StartWatching(engine::Scene& scene);
    void StopWatching();
    void Keep(const ReplayFile& run);
    void Write(const std::string& path, const ReplayFile& run, const char* which);
    std::optional<ReplayFile> ReadKept(const std::string& path, const char* which);

    engine::Services& services_;
    Options options_;
    RunRecorder recorder_;
    std::optional<ReplayFile> last_;
    std::optional<ReplayFile> best_;
    struct Pending {
        ReplayFile file;
        WatchOrigin origin;
    };
    std::optional<Pending> pending_;
    std::unique_ptr<Watching> watch_;
    std::string error_;
};

}  // namespace twinfall
