// The leaderboard view of the local provider, opened from the main menu and the info screen: the ten
// best scores with their dates, the player's best highlighted, closed by a tap or the back key; and
// what happens when the provider's table cannot be read.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "MenuTestSupport.h"
#include "core/AppSettings.h"
#include "core/PlayerSettings.h"
#include "engine/Scene.h"
#include "online/LocalGameService.h"
#include "online/OnlineServices.h"
#include "online/Social.h"
#include "screens/LeaderboardOverlay.h"

namespace twinfalltest {
namespace {

using twinfall::AppSettings;
using twinfall::LeaderboardOverlay;
using twinfall::LocalGameService;
namespace StoredKey = twinfall::StoredKey;

class LeaderboardTest : public MenuTest {
protected:
    LeaderboardTest() {
        // Dates are the player's local dates; the test's are those of UTC.
        if (const char* tz = getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~LeaderboardTest() override {
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        std::filesystem::remove_all(folder_);
    }

    std::string File() const { return (folder_ / twinfall::OnlineServices::kLocalDatabaseFile).string(); }
    /// Noon (UTC) of 1 June 2026 plus `day` days.
    static std::chrono::system_clock::time_point Day(int day) {
        return std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{12 + 24 * day};
    }
    void Use(LocalGameService& provider) {
        twinfall::GameServiceClient::SetInstance(&provider);
        twinfall::Social::SetActive(&provider);
        twinfall::AuthenticationService::SetDefaultInstance(&provider.Authentication());
    }
    void Restore(LocalGameService& provider) {
        runner.Load(SceneName::Shop);  // a screen without the view, so no presenter is left behind
        runner.Frame();
        provider.Authentication().WaitUntilIdle();
        FreshMenuProcess(&service, &authentication, [](std::string_view) { return true; });
    }
    /// Rank, player, score and date of a row of the view, as shown.
    std::vector<std::string> Row(int number) {
        std::vector<std::string> texts;
        engine::GameObject* row = runner.Find("LeaderboardRow" + std::to_string(number));
        if (!row) return texts;
        for (engine::Transform* child : row->transform().children()) {
            if (auto* t = child->gameObject().GetComponent<engine::Text>()) texts.push_back(t->text);
        }
        return texts;
    }
    bool Highlighted(int number) {
        engine::GameObject* row = runner.Find("LeaderboardRow" + std::to_string(number));
        return row && row->GetComponent<engine::Image>()->color == LeaderboardOverlay::kBestRowColor;
    }
    int RowsShown() {
        int n = 0;
        for (int i = 1; i <= 10; ++i) n += Shown("LeaderboardRow" + std::to_string(i)) ? 1 : 0;
        return n;
    }

    int day = 0;

private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("twinfall-leaderboard-" + std::to_string(::getpid()));
    std::optional<std::string> savedTz_;
};

TEST_F(LeaderboardTest, TheViewShowsEachPlayerOnceWithTheirBestAndItsDateAndThePlayersBestHighlighted) {
    const auto clock = [this] { return Day(day); };
    {
        // Other players of the same machine: Bob on a leaderboard of another game, Cid on this one,
        // who reaches 3000 on the third day and again on the sixth.
        LocalGameService bob({.databasePath = File(), .playerName = "Bob", .playerId = "7", .clock = clock});
        bob.ReportScore(5000, "OTHER-LEADERBOARD1", {});
        LocalGameService cid({.databasePath = File(), .playerName = "Cid", .playerId = "9", .clock = clock});
        for (const auto& [when, score] : {std::pair{0, 800}, {2, 3000}, {5, 3000}, {6, 1200}}) {
            day = when;
            cid.ReportScore(score, AppSettings::ScoreKey, {});
        }
        day = 0;
    }
    LocalGameService ann({.databasePath = File(), .playerName = "Ann", .playerId = "42", .clock = clock});
    Use(ann);
    runner.store().SetInt(StoredKey::IsCloseRatingMenu, 1);
    // One menu start a day; each reports the best score of that day (repeats included).
    const int bests[] = {100, 100, 250, 400, 400, 700, 900, 1200, 1500, 1800, 2100, 2600};
    for (int best : bests) {
        runner.store().SetInt(StoredKey::BestScore, best);
        NewProcess();
        Open(SceneName::StartGameUI);
        ++day;
    }
    ASSERT_FALSE(Shown("LeaderboardPanel"));

    // All leaderboards: one row per player, their best, dated by the first day they reached it.
    Tap("ScoreButton");
    ASSERT_TRUE(Shown("LeaderboardPanel"));
    EXPECT_EQ(runner.LabelText("LeaderboardTitle"), "BEST SCORE");
    EXPECT_EQ(RowsShown(), 3);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "Bob", "5000", "2026-06-01"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"2", "Cid", "3000", "2026-06-03"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"3", "Ann", "2600", "2026-06-12"}));
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Highlighted(i), i == 3) << "row " << i;
    EXPECT_FALSE(runner.Find("LeaderboardEmpty")->GetComponent<engine::Text>()->enabled());

    // A tap anywhere closes it; the menu is still there and works.
    Tap("LeaderboardPanel");
    EXPECT_FALSE(Shown("LeaderboardPanel"));
    EXPECT_EQ(SceneName(), SceneName::StartGameUI);

    // The info screen's view of this game's board leaves the other game's out; the back key closes it.
    Open(SceneName::Info);
    Tap("LeaderboardButton");
    ASSERT_TRUE(Shown("LeaderboardPanel"));
    EXPECT_EQ(RowsShown(), 2);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "Cid", "3000", "2026-06-03"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"2", "Ann", "2600", "2026-06-12"}));
    EXPECT_TRUE(Highlighted(2));
    EXPECT_EQ(runner.LabelText("InfoText1"), "click to change the direction of the balls");
    runner.BackAt(0.0);
    runner.Frames(2);
    EXPECT_FALSE(Shown("LeaderboardPanel"));
    EXPECT_EQ(SceneName(), SceneName::Info);
    Restore(ann);
}

TEST_F(LeaderboardTest, AnUnreadableTableIsMovedAsideOnceWithOneErrorAndTheNextStartsAfresh) {
    const std::string garbage(4096, '\x5a');
    std::ofstream(File(), std::ios::binary) << garbage;
    engine::LogCapture log;
    std::string firstId;
    {
        LocalGameService ann({.databasePath = File(), .playerName = "Ann"});
        Use(ann);
        runner.store().SetInt(StoredKey::BestScore, 300);
        runner.store().SetInt(StoredKey::IsCloseRatingMenu, 1);
        Open(SceneName::StartGameUI);
        Tap("ScoreButton");
        ASSERT_TRUE(Shown("LeaderboardPanel"));
        const std::vector<std::string> row = Row(1);
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 3), (std::vector<std::string>{"1", "Ann", "300"}));
        EXPECT_EQ(log.Count("Score added"), 1);
        firstId = ann.LocalPlayer().userId;
        Tap("LeaderboardPanel");
        Tap("StartButton");
        EXPECT_EQ(SceneName(), SceneName::GameScene);
        Restore(ann);
    }
    // One error line, naming where the damaged file went; the file itself is kept as it was.
    std::vector<std::string> errors;
    for (const auto& line : log.lines()) {
        if (line.error) errors.push_back(line.text);
    }
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back());
    EXPECT_NE(errors[0].find("moved to"), std::string::npos) << errors[0];
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(File()).parent_path())) {
        if (entry.path().filename().string().find(".damaged-") == std::string::npos) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
        ++kept;
    }
    EXPECT_EQ(kept, 1);
    // The next start reads the fresh table: same player, no error.
    log.Clear();
    LocalGameService again({.databasePath = File(), .playerName = "Ann"});
    EXPECT_EQ(again.LocalPlayer().userId, firstId);
    EXPECT_FALSE(firstId.empty());
    for (const auto& line : log.lines()) EXPECT_FALSE(line.error) << line.text;
}

}  // namespace
}  // namespace twinfalltest
