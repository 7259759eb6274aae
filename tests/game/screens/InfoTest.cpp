// The info screen: its four lines in the device language, its control for the leaderboard view and
// the three ways of asking for that view.

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "screens/InfoGameController.h"
#include "core/AppSettings.h"
#include "online/Social.h"
#include "texts/GameTexts.h"

namespace twinfalltest {
namespace {

using twinfall::AppSettings;

class InfoTest : public MenuTest {
protected:
    // Reads InfoText1 to InfoText4 in that order, so two lines that swapped places fail a
    // comparison just as a wrong text does.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 1; i <= 4; ++i) lines.push_back(runner.LabelText("InfoText" + std::to_string(i)));
        return lines;
    }
};

TEST_F(InfoTest, TheLinesAreInTheDeviceLanguageAndInEnglishForAnyOther) {
    const std::vector<std::string> english = {
        "click to change the direction of the balls",
        "press and hold to change quickly the position of the balls",
        "don't touch obstacles",
        "pass levels on the selected routes",
    };
    struct Case {
        const char* report;
        std::vector<std::string> lines;
    };
    // A language without texts of its own and an empty report must both end in English; the
    // Russian row proves that the source is really asked.
    const Case cases[] = {
        {"sv_SE", english},
        {"", english},
        {"ru_RU",
         {"Кликай, чтобы шары поменяли направление", "Нажми и держи для быстрой смены положения шаров",
          "Не прикасайся к препятствиям", "Проходи уровни по выделенным маршрутам"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string report = c.report;
        // The source is set before the screen opens, since the labels are read right after
        // loading. It holds its own copy of the report and so does not depend on the loop's
        // variables later.
        twinfall::GameTexts::SetLanguageSource([report] { return report; });
        Open(SceneName::Info);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(InfoTest, OneControlAsksForTheGamesBoardAndLeavesTheScreenAsItIs) {
    Open(SceneName::StartGameUI);  // activates the game-service client, as every way to the info screen does
    Open(SceneName::Info);
    const std::vector<std::string> before = Lines();
    int boardControls = 0;
    // The whole condition is one bool, so an object adds 0 or 1. The two names are left out
    // because they are not the control being counted.
    for (const auto& o : runner.scene().objects()) boardControls += o->GetComponent<engine::Button>() && o->name() != "BackButton" && o->name() != "LeaderboardPanel";
    EXPECT_EQ(boardControls, 1) << "one way to the board, not three that look and act alike";
    Tap("LeaderboardButton");
    EXPECT_EQ(service.leaderboardViews(), (std::vector<std::string>{AppSettings::ScoreKey}));
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(SceneName(), SceneName::Info);
    // The three ways of asking remain operations of the screen.
    auto* info = runner.scene().FindObjectOfType<twinfall::InfoGameController>();
    info->Show1();
    info->Show3();
    // The list keeps growing through the test: the first entry comes from the tap, the second from
    // Show1, the last from Show3, which passes no score key.
    EXPECT_EQ(service.leaderboardViews(),
              (std::vector<std::string>{AppSettings::ScoreKey, AppSettings::ScoreKey, ""}));
}

TEST_F(InfoTest, TheFirstWayOpensNothingWhenTheSocialInterfaceIsServedByAnotherProvider) {
    /// A social provider that is not a game-service client.
    struct PlainSocial : twinfall::Social {
        int views = 0;
        // Login and score reports answer at once with a failure, so no caller is left waiting for
        // this provider.
        void AuthenticateLocalUser(std::function<void(bool)> done) override { done(false); }
        void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override { done(false); }
        void ShowLeaderboardUI() override { ++views; }
    } plain;
    // The active provider is now an object on this test's stack, so it has to be replaced before
    // the test returns.
    twinfall::Social::SetActive(&plain);
    engine::LogCapture log;
    Open(SceneName::Info);
    auto* info = runner.scene().FindObjectOfType<twinfall::InfoGameController>();
    // Show1 needs the game-service client behind the interface. With another provider it logs one
    // line and gives up, and neither board is opened.
    info->Show1();
    EXPECT_EQ(log.Count("The social interface is not served by the game-service client"), 1);
    EXPECT_TRUE(service.leaderboardViews().empty());
    // Show3 goes through the interface itself, so whichever provider is active gets the call.
    info->Show3();
    EXPECT_EQ(plain.views, 1);
    Tap("LeaderboardButton");  // the screen's control asks the client's shared instance directly
    EXPECT_EQ(service.leaderboardViews(), std::vector<std::string>{AppSettings::ScoreKey});
    // Puts the shared service back before the local provider is destroyed; otherwise the active
    // pointer would dangle.
    twinfall::Social::SetActive(&service);
}

}  // namespace
}  // namespace twinfalltest
