#pragma once
// Where a provider that has no user interface of its own shows its leaderboard view: the scene that can
// open the view installs a presenter while it is loaded, and the provider hands it the board to show.

#include <cstdint>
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
    };

    struct Board {
        /// The leaderboard shown; "" for the view of all leaderboards.
        std::string leaderboardId;
        /// One row per player (their best score), best first, at most ten; empty when nothing could
        /// be read.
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
};

}  // namespace twinfall
