/*
 * Keeps three process-wide things: the installed presenter, a queue of posted work and the run
 * fetcher. Worker threads add to the queue under its mutex, and RunPosted empties it on the thread
 * that calls it. The presenter pointer and the fetcher have no lock.
 */
#include "online/LeaderboardPresenter.h"

#include <mutex>
#include <utility>

namespace twinfall {

namespace {
LeaderboardPresenter* installed = nullptr;
std::mutex postedMutex;
std::vector<std::function<void()>>& Posted() {
    static auto* posted = new std::vector<std::function<void()>>();
    return *posted;
}
std::function<void(int64_t)>& Fetcher() {
    static auto* fetcher = new std::function<void(int64_t)>();
    return *fetcher;
}
}  // namespace

void LeaderboardPresenter::Post(std::function<void()> work) {
    std::lock_guard lock(postedMutex);
    Posted().push_back(std::move(work));
}

// The swap lets work run without the mutex held, so an item may itself call Post. An item posted
// during the run waits for the next RunPosted.
void LeaderboardPresenter::RunPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex);
        work.swap(Posted());
    }
    for (auto& w : work) w();
}

void LeaderboardPresenter::SetRunFetcher(std::function<void(int64_t)> fetcher) { Fetcher() = std::move(fetcher); }

bool LeaderboardPresenter::FetchRun(int64_t runId) {
    if (!Fetcher() || runId <= 0) return false;
    Fetcher()(runId);
    return true;
}

LeaderboardPresenter* LeaderboardPresenter::Installed() { return installed; }

void LeaderboardPresenter::Install(LeaderboardPresenter* presenter) { installed = presenter; }

void LeaderboardPresenter::Uninstall(LeaderboardPresenter* presenter) {
    if (installed == presenter) installed = nullptr;
}

}  // namespace twinfall
