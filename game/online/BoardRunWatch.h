#pragma once
// Where a run fetched from the online board goes: a tap on a board's row fetches that run's replay
// and hands it, on the main thread, to WatchBoardRun. Whoever plays runs back in a window installs
// the watcher; without one the run is only logged.

#include <functional>

#include "replay/ReplayFile.h"

namespace twinfall {

using BoardRunWatcher = std::function<void(const ReplayFile& run, int64_t runId)>;

/// Installs `watcher`; an empty one puts the default (a log line) back.
void SetBoardRunWatcher(BoardRunWatcher watcher);
/// Hands `run` to the watcher.
void WatchBoardRun(const ReplayFile& run, int64_t runId);

}  // namespace twinfall
