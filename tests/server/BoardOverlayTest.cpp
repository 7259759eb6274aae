// The leaderboard view with an online board's rows, in the main menu as a player meets it: a board
// posted from a provider's worker appears on the next frame, and a tap on a row with a run fetches
// that run while a tap elsewhere closes the view.

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "online/LeaderboardPresenter.h"

namespace {

using twinfall::LeaderboardPresenter;
namespace SceneName = twinfall::SceneName;

class BoardOverlayTest : public twinfalltest::MenuTest {
protected:
    ~BoardOverlayTest() override { LeaderboardPresenter::SetRunFetcher({}); }
    bool PanelOpen() {
        engine::GameObject* panel = runner.Find("LeaderboardPanel");
        return panel && panel->activeSelf();
    }
};

TEST_F(BoardOverlayTest, ATapOnARowWithARunFetchesItAndATapElsewhereCloses) {
    Open(SceneName::StartGameUI);
    std::vector<int64_t> fetched;
    LeaderboardPresenter::SetRunFetcher([&](int64_t runId) { fetched.push_back(runId); });
    LeaderboardPresenter::Board board;
    board.rows = {{1, "Ada", 900, "2026-12-24", false, 41}, {2, "Bo", 800, "2026-12-24", true, 0}};
    LeaderboardPresenter::Post([board] { LeaderboardPresenter::Installed()->Present(board); });
    EXPECT_FALSE(PanelOpen()) << "the board waits for the main thread's next frame";
    runner.Frame();
    ASSERT_TRUE(PanelOpen());

    Tap("LeaderboardRow1");
    EXPECT_EQ(fetched, std::vector<int64_t>{41});
    EXPECT_TRUE(PanelOpen());
    Tap("LeaderboardRow2");  // no run: the view's own tap closes it
    EXPECT_EQ(fetched, std::vector<int64_t>{41});
    EXPECT_FALSE(PanelOpen());
}

}  // namespace
