// The main menu as a player meets it: the records, the rating prompt over many application starts,
// the store page, the ways to the other screens and the reports of the best score.

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "core/AppSettings.h"
#include "core/PlayerSettings.h"
#include "online/StorePage.h"

namespace twinfalltest {
namespace {

using twinfall::AppSettings;
using twinfall::StorePage;
namespace StoredKey = twinfall::StoredKey;

// Adds nothing to MenuTest; the name of its own groups these tests under one suite in gtest's
// output.
class StartGameUITest : public MenuTest {};

// The rows form one history and cannot be reordered or run alone: the stored count has to carry
// over from one NewProcess to the next, because start n expects to read n. The panel is due at 3,
// 6 and 9, and would be due at 12 had the answer in start 9 not ended it.
TEST_F(StartGameUITest, TheRatingPanelComesOnEveryThirdStartUntilThePlayerClosesItForGood) {
    enum class Answer { None, Rate, Later, Close };
    struct Start {
        int number;
        bool panel;
        Answer answer;
    };
    // Rate and later leave the panel to come back three starts on; close ends it, while the starts
    // go on being counted.
    const std::vector<Start> starts = {
        {1, false, Answer::None},  {2, false, Answer::None},   {3, true, Answer::Rate},
        {4, false, Answer::None},  {5, false, Answer::None},   {6, true, Answer::Later},
        {7, false, Answer::None},  {8, false, Answer::None},   {9, true, Answer::Close},
        {10, false, Answer::None}, {11, false, Answer::None},  {12, false, Answer::None},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE("start " + std::to_string(start.number));
        // Begins the next application start while keeping what the earlier ones stored; the count
        // checked below depends on both.
        NewProcess();
        Open(SceneName::StartGameUI);
        EXPECT_EQ(Shown("RatingMenu"), start.panel);
        EXPECT_EQ(Stored(StoredKey::AppLaunch), start.number);
        // A button of the panel is tapped just in the rows that expect the panel; the others fall
        // through None with nothing to tap.
        switch (start.answer) {
            case Answer::None: break;
            case Answer::Rate: Tap("RateButton"); break;
            case Answer::Later: Tap("LaterButton"); break;
            case Answer::Close: Tap("CloseRatingButton"); break;
        }
        // Holds for two reasons: the panel was not due in this start, or the answer above has just
        // closed it.
        EXPECT_FALSE(Shown("RatingMenu"));
        // The flag turns 1 within start 9 itself, right after the tap, and stays 1 through start
        // 12. Rate in start 3 and Later in start 6 leave it at 0.
        EXPECT_EQ(Stored(StoredKey::IsCloseRatingMenu), start.number >= 9 ? 1 : 0);

        // Back to the menu within the same start: no panel, no count.
        Tap("StartButton");
        // SceneName() calls a function while SceneName:: names a scope; the two can share a name
        // because C++ ignores functions when it looks up what stands before "::".
        ASSERT_EQ(SceneName(), SceneName::GameScene);
        Open(SceneName::StartGameUI);
        // In start 3 the stored count is still 3 here, so a menu that looked at the count alone
        // would show the panel a second time.
        EXPECT_FALSE(Shown("RatingMenu"));
        EXPECT_EQ(Stored(StoredKey::AppLaunch), start.number);
    }
}

TEST_F(StartGameUITest, TheRecordsAreShownAndTheStoredBestIsReportedUnchangedOnEveryMenuAndGameStart) {
    struct Case {
        int bestScore;
        int bestLevel;
        const char* scoreLabel;
        const char* levelLabel;
    };
    // The two extremes of int show that the labels print the stored number as it is, without
    // clamping it or dropping its sign.
    const Case cases[] = {
        {0, 0, "BEST SCORE: 0", "BEST LEVEL: 0"},  // a fresh store reads 0
        {1250, 7, "BEST SCORE: 1250", "BEST LEVEL: 7"},
        {INT_MAX, 85, "BEST SCORE: 2147483647", "BEST LEVEL: 85"},
        {INT_MIN, -1, "BEST SCORE: -2147483648", "BEST LEVEL: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreLabel);
        NewProcess();
        // Lives for one pass of the loop, so its list of reports starts empty for each case.
        // SetInstance receives its address, which is why the end of the body has to move on to
        // another service before this object is destroyed.
        twinfall::OfflineGameService provider;
        twinfall::GameServiceClient::SetInstance(&provider);
        // Written before the menu opens, so that the first labels and the first report already
        // come from these values.
        runner.store().SetInt(StoredKey::BestScore, c.bestScore);
        runner.store().SetInt(StoredKey::BestLevel, c.bestLevel);
        runner.store().SetInt(StoredKey::IsCloseRatingMenu, 1);  // no rating panel over the buttons
        Open(SceneName::StartGameUI);
        EXPECT_EQ(runner.LabelText("BestScore"), c.scoreLabel);
        EXPECT_EQ(runner.LabelText("BestLevel"), c.levelLabel);
        Tap("StartButton");
        ASSERT_EQ(SceneName(), SceneName::GameScene);
        Open(SceneName::StartGameUI);

        // Menu, game, menu: three reports of the same value, widened with its sign.
        ASSERT_EQ(provider.reports().size(), 3u);
        for (const auto& report : provider.reports()) {
            // For INT_MIN the report must be -2147483648; a detour through an unsigned 32-bit
            // value would turn it into 2147483648.
            EXPECT_EQ(report.score, static_cast<int64_t>(c.bestScore));
            EXPECT_EQ(report.leaderboardId, AppSettings::ScoreKey);
        }
        // Entering the game and coming back must leave the stored best alone, even when it is as
        // low as INT_MIN.
        EXPECT_EQ(AppSettings::BestScore(), c.bestScore);
        runner.Load(SceneName::Info);  // the next case's provider takes over from a scene that reports nothing
        // Runs while provider still exists and passes the fixture's own service in its place. The
        // callback answers true whatever it is asked.
        FreshMenuProcess(&service, &authentication, [](std::string_view) { return true; });
    }
}

TEST_F(StartGameUITest, RateOpensTheStorePageOrFallsBackToTheWebAndAlwaysClosesThePanel) {
    struct Case {
        const char* name;
        bool marketHandler;
        // An empty list sets no limit, as the first two rows show by opening an address with it; a
        // filled list lets just the named schemes open.
        std::vector<std::string> openableSchemes;
        // The addresses that really opened. One that the device refused is not listed, so the
        // third row expects the web address alone.
        std::vector<std::string> opened;
        bool errorLogged;
    };
    const std::string store = StorePage::StoreAddress();
    const std::string web = StorePage::WebAddress();
    const Case cases[] = {
        {"the store app takes it", true, {}, {store}, false},
        {"no handler for the store scheme on this desktop", false, {}, {web}, false},
        {"the device cannot open the store address", true, {"http"}, {web}, false},
        {"neither address opens", true, {"ftp"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewProcess();
        // With 2 starts stored, opening the menu counts the third, and the panel is due at once.
        runner.store().SetInt(StoredKey::AppLaunch, 2);
        runner.store().SetInt(StoredKey::IsCloseRatingMenu, 0);
        runner.app().openedUrls.clear();
        runner.app().openableSchemes = c.openableSchemes;
        marketHandlerRegistered = c.marketHandler;
        // Created anew for each case and before the menu opens, so an error from an earlier row
        // cannot be counted here.
        engine::LogCapture log;
        Open(SceneName::StartGameUI);
        ASSERT_TRUE(Shown("RatingMenu"));
        Tap("RateButton");

        EXPECT_EQ(runner.app().openedUrls, c.opened);
        EXPECT_FALSE(Shown("RatingMenu"));
        EXPECT_EQ(SceneName(), SceneName::StartGameUI);
        EXPECT_EQ(Stored(StoredKey::IsCloseRatingMenu), 0) << "rating does not close the panel for good";
        // Looks through all captured lines, so an error from any source fails the three rows in
        // which an address opens.
        const bool anyError = [&] {
            for (const auto& line : log.lines()) {
                if (line.error) return true;
            }
            return false;
        }();
        EXPECT_EQ(anyError, c.errorLogged);
        if (c.errorLogged) {
            // One message names both addresses; two separate messages, or a repeated one, would
            // fail.
            EXPECT_EQ(log.Count("Cannot open the store page " + store + " nor " + web), 1);
        }
    }
}

TEST_F(StartGameUITest, AnOpenerThatThrowsIsLoggedTheWebPageIsStillTriedAndThePanelCloses) {
    // The return type has to be spelled out: a lambda that only throws would otherwise be deduced
    // to return void.
    StorePage::SetSchemeCheck([](std::string_view) -> bool { throw std::runtime_error("the desktop is gone"); });
    runner.store().SetInt(StoredKey::AppLaunch, 2);
    engine::LogCapture log;
    Open(SceneName::StartGameUI);
    ASSERT_TRUE(Shown("RatingMenu"));
    Tap("RateButton");

    EXPECT_FALSE(Shown("RatingMenu"));
    // The message carries the text of the exception, so the cause can be read in the log.
    EXPECT_EQ(log.Count("Cannot open " + StorePage::StoreAddress() + ": the desktop is gone"), 1);
    EXPECT_EQ(runner.app().openedUrls, std::vector<std::string>{StorePage::WebAddress()});
    runner.Seconds(1.0);  // the menu goes on
    EXPECT_EQ(SceneName(), SceneName::StartGameUI);
}

TEST_F(StartGameUITest, TheStoreAddressesComeFromTheBuildSettings) {
    EXPECT_EQ(StorePage::StoreAddress(), "market://details?id=" + StorePage::ApplicationId());
    EXPECT_EQ(StorePage::WebAddress(), "http://" + StorePage::WebHost() + "/store/apps/details?id=" + StorePage::ApplicationId());
    // The two comparisons above build both sides from ApplicationId and would hold for an empty id
    // too; this check rules that out.
    EXPECT_FALSE(StorePage::ApplicationId().empty());
    EXPECT_EQ(AppSettings::ScoreKey.size(), 18u);
}

TEST_F(StartGameUITest, TheDesktopIsNeverAskedAboutASchemeThatIsNotOne) {
    // Nothing is started for these: they could not name a scheme, and must not reach a command line.
    for (const char* scheme : {"", "market;rm", "x y", "-market", "../market", "mar\nket"}) {
        // A URI scheme starts with a letter and goes on with letters, digits, "+", "-" or ".".
        // Each string breaks this: "-market" in its first character, "market;rm" at the semicolon,
        // and the empty one has no letter to start with.
        EXPECT_FALSE(StorePage::DesktopHasSchemeHandler(scheme)) << scheme;
    }
}

TEST_F(StartGameUITest, EveryScreenLeadsWhereItsButtonSaysAndBackToTheMenu) {
    struct Route {
        const char* from;
        const char* button;
        const char* to;
    };
    const Route routes[] = {
        {SceneName::StartGameUI, "StartButton", SceneName::GameScene},
        {SceneName::StartGameUI, "SettingsButton", SceneName::SettingsUI},
        {SceneName::StartGameUI, "ShopButton", SceneName::Shop},
        {SceneName::StartGameUI, "InfoButton", SceneName::Info},
        {SceneName::SettingsUI, "BackButton", SceneName::StartGameUI},
        {SceneName::Shop, "BackButton", SceneName::StartGameUI},
        {SceneName::Info, "BackButton", SceneName::StartGameUI},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(std::string(r.from) + " " + r.button);
        // Opens the starting screen afresh for each row, so no route depends on where the one
        // before it ended.
        Open(r.from);
        Tap(r.button);
        EXPECT_EQ(SceneName(), r.to);
    }
    // The game's own ways out: the game-over screen's menu and restart, and the pause panel's menu.
    struct GameRoute {
        const char* button;
        bool pauseFirst;
        const char* to;
    };
    const GameRoute gameRoutes[] = {
        {"MenuButton", false, SceneName::StartGameUI},
        {"RestartButton", false, SceneName::GameScene},
        {"PauseMenuButton", true, SceneName::StartGameUI},
    };
    for (const GameRoute& r : gameRoutes) {
        SCOPED_TRACE(r.button);
        Open(SceneName::GameScene);
        if (r.pauseFirst) {
            Tap("PauseButton");
        } else {
            // Ends the run directly through its controller, which brings up the game-over buttons
            // without playing until a loss.
            ControllerOf(runner).GameOver();
        }
        Tap(r.button);
        EXPECT_EQ(SceneName(), r.to);
    }
    // The leaderboard opens over the menu, which stays.
    Open(SceneName::StartGameUI);
    Tap("ScoreButton");
    EXPECT_EQ(SceneName(), SceneName::StartGameUI);
    // The comparison covers the whole list, so one tap must give exactly one view.
    EXPECT_EQ(service.leaderboardViews(), std::vector<std::string>{""});
}

}  // namespace
}  // namespace twinfalltest
