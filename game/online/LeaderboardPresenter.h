#pragma once
// Where a provider that has no user interface of its own shows its leaderboard view: the scene that can
// open the view installs a presenter while it is loaded, and the provider hands it the board to show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace twinfall {

class LeaderboardPresenter {
public:
    struct Row {
        int rank = 0;
        std::string playerName;
        int64_t score = 0;
        /// Local date of the first report of this score, "YYYY-MM-DD".
        std::string date;
        /// The local player's best score.
        bool isPlayersBest = false;
        /// The run that made the score, on an online board (its replay can be fetched); 0 elsewhere.
        int64_t runId = 0;
    };

    struct Board {
        /// The leaderboard shown; "" for the view of all leaderboards.
        std::string leaderboardId;
        /// One row per player (their best score), best first, at most ten; empty when nothing could
        /// be read. On an online board where the local player is not among the ten, the last row is
        /// theirs, with their own rank.
        std::vector<Row> rows;
    };

    virtual ~LeaderboardPresenter() = default;
    virtual void Present(const Board& board) = 0;

    /// The presenter of the loaded scene, or nullptr.
    static LeaderboardPresenter* Installed();
    /// Installs `presenter` (not owned); nullptr removes it.
    static void Install(LeaderboardPresenter* presenter);
    /// Removes `presenter` if it is the one installed (a scene ending after the next one began leaves
    /// the new one in place).
    static void Uninstall(LeaderboardPresenter* presenter);

    /// Work a provider's worker thread hands to the main thread (a board to present, a run to
    /// watch); safe from any thread. RunPosted runs it, on the main thread (the overlay does, every
    /// frame).
    static void Post(std::function<void()> work);
    static void RunPosted();

    /// What a tap on a row with a run asks for: set by a provider that can fetch runs; none by
    /// default (the tap then closes the view).
    static void SetRunFetcher(std::function<void(int64_t runId)> fetcher);
    static bool FetchRun(int64_t runId);
};

}  // namespace twinfall
