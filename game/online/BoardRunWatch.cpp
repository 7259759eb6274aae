/*
 * Passes a fetched run to one replaceable process-wide callback, or logs its summary when none is
 * set.
 */
#include "online/BoardRunWatch.h"

#include <string>

#include "engine/Log.h"

namespace twinfall {

namespace {
BoardRunWatcher& Watcher() {
    // Never deleted, so the callback stays usable while other statics are destroyed at exit.
    static auto* watcher = new BoardRunWatcher();
    return *watcher;
}
}  // namespace

void SetBoardRunWatcher(BoardRunWatcher watcher) { Watcher() = std::move(watcher); }

void WatchBoardRun(const ReplayFile& run, int64_t runId) {
    if (Watcher()) {
        Watcher()(run, runId);
        return;
    }
    engine::Log::Info("Online board: run " + std::to_string(runId) + " fetched (score " +
                      std::to_string(run.summary.score) + ", level " + std::to_string(run.summary.level) +
                      "); no player of runs is installed");
}

}  // namespace twinfall
