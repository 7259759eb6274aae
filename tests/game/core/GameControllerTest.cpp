// The run's set-up, lives, score and jump feedback, seen through the game scene's labels, the store,
// the sounds and the log.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "core/PlayerSettings.h"
#include "engine/UI.h"

namespace twinfalltest {
namespace {

using twinfall::AppSettings;
using twinfall::GameController;
namespace StoredKey = twinfall::StoredKey;

using GameControllerTest = GameSceneTest;

TEST_F(GameControllerTest, AFreshInstallationStartsWithFourLivesAPointAndNothingStored) {
    engine::LogCapture log;
    Start();

    EXPECT_EQ(runner.LabelText("LivesText"), "X4");
    EXPECT_EQ(runner.LabelText("ScoreText"), "points 1");  // the first point comes with the set-up
    EXPECT_EQ(runner.LabelText("LevelText"), "");           // no level before the first wave
    // One life icon beside the count, whatever the number of lives.
    EXPECT_NE(runner.Find("LiveImage1"), nullptr);
    EXPECT_EQ(runner.Find("LiveImage2"), nullptr);
    EXPECT_EQ(runner.Find("LiveImage3"), nullptr);
    EXPECT_NE(runner.Find("LivesText"), nullptr);

    // The game-over screen waits hidden, its captions already in place.
    for (const char* hidden : {"RestartButton", "MenuButton", "QuitButton"}) EXPECT_EQ(runner.Find(hidden), nullptr) << hidden;
    for (const char* disabled : {"GameOverText", "BestScore", "BestLevel"}) {
        const auto* label = runner.scene().Find(disabled)->GetComponent<engine::Text>();
        EXPECT_FALSE(label->enabled()) << disabled;
    }
    EXPECT_EQ(runner.LabelText("QuitText"), "QUIT");
    EXPECT_EQ(runner.LabelText("RestartText"), "RESTART");
    EXPECT_EQ(runner.LabelText("MenuButton"), "MENU");
    EXPECT_EQ(runner.LabelText("GameOverText"), "GAME OVER");

    EXPECT_EQ(runner.app().orientation, engine::ScreenOrientation::Portrait);
    EXPECT_EQ(runner.audio().PlayCount("music"), 0);  // music is off until the settings turn it on

    // Reading the records writes nothing.
    for (std::string_view key : {StoredKey::BestScore, StoredKey::BestLevel, StoredKey::Sound, StoredKey::Music,
                                 StoredKey::Vibration, StoredKey::AdditionalLevels, StoredKey::StandartLevels,
                                 StoredKey::PointLife1, StoredKey::PointLife2, StoredKey::PointLife3,
                                 StoredKey::AppLaunch, StoredKey::IsCloseRatingMenu}) {
        EXPECT_FALSE(runner.store().HasKey(key)) << key;
    }

    // The best score 0 is reported, and the offline service's answers are logged.
    ASSERT_EQ(service.reports().size(), 1u);
    EXPECT_EQ(service.reports()[0].score, 0);
    EXPECT_EQ(service.reports()[0].leaderboardId, AppSettings::ScoreKey);
    EXPECT_EQ(service.signInRequests(), 1);
    EXPECT_EQ(log.Count("Login failed"), 1);
    EXPECT_EQ(log.Count("Score failed"), 1);
}

TEST_F(GameControllerTest, AMissingReferenceIsOneErrorLineAndTheRestOfTheRunIsSetUp) {
    // A scene built without the menu button and the lives counter: each is named once in the log,
    // and only what needed it is left out.
    GameController& gc = Load();
    gc.MenuButton = {};
    gc.LivesText = {};
    engine::LogCapture log;
    runner.Frame();

    EXPECT_EQ(log.Count("GameController: 'MenuButton' is not set"), 1);
    EXPECT_EQ(log.Count("GameController: 'LivesText' is not set"), 1);
    int errors = 0;
    for (const engine::LogLine& line : log.lines()) errors += line.error ? 1 : 0;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(runner.LabelText("ScoreText"), "points 1");
    EXPECT_EQ(runner.Find("RestartButton"), nullptr);  // still hidden until the run ends
    EXPECT_EQ(runner.LabelText("MenuButton"), "");     // its caption was never written
    ASSERT_TRUE(runner.RunWhile([&] { return runner.LabelText("LevelText").empty(); }, 5.0));
    EXPECT_EQ(runner.LabelText("LevelText"), "1/85 Level");  // the waves come as ever
}

TEST_F(GameControllerTest, PointLivesCountOnlyWhenStoredAsExactlyOne) {
    struct Case {
        int life1, life2, life3;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, 0, "X4"}, {1, 1, 1, "X7"}, {2, 0, 0, "X4"}, {1, 2, 1, "X6"}, {0, 0, 1, "X5"}, {-1, 1, 0, "X5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.life1 << "," << c.life2 << "," << c.life3);
        engine::HeadlessRunner run;
        twinfall::RegisterGameScenes(run.engine());
        run.store().SetInt(StoredKey::PointLife1, c.life1);
        run.store().SetInt(StoredKey::PointLife2, c.life2);
        run.store().SetInt(StoredKey::PointLife3, c.life3);
        run.Load(SceneName::GameScene);
        run.Frame();
        EXPECT_EQ(run.LabelText("LivesText"), c.shown);
    }
}

TEST_F(GameControllerTest, StoredRecordsAreCopiedInAndReportedWhateverTheServiceAnswers) {
    struct Case {
        bool online;
        const char* reportError;
        const char* line;
        bool lineIsError;
    };
    const Case cases[] = {
        {false, "", "Score failed", false},
        {true, "", "Score added", false},
        {true, "the leaderboard is not reachable", "the leaderboard is not reachable", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        twinfall::OfflineGameService provider;
        provider.online = c.online;
        provider.reportError = c.reportError;
        FreshProcess(&provider);
        engine::LogCapture log;
        engine::HeadlessRunner run;
        twinfall::RegisterGameScenes(run.engine());
        run.store().SetInt(StoredKey::BestScore, 250);
        run.store().SetInt(StoredKey::BestLevel, 7);
        run.Load(SceneName::GameScene);
        run.Frame();

        EXPECT_EQ(AppSettings::BestScore(), 250);
        EXPECT_EQ(AppSettings::BestLevel(), 7);
        EXPECT_EQ(provider.reports().size(), c.reportError[0] ? 0u : 1u);
        ASSERT_EQ(log.Count(c.line), 1);
        for (const auto& l : log.lines()) {
            if (l.text == c.line) {
                EXPECT_EQ(l.error, c.lineIsError);
            }
        }
        EXPECT_EQ(log.Count(c.online ? "Login OK" : "Login failed"), 1);
        FreshProcess(&service);
    }
}

TEST_F(GameControllerTest, SettingTheBestScoreReportsItEvenWhenItHasNotChanged) {
    AppSettings::SetBestScore(INT_MAX);
    AppSettings::SetBestScore(INT_MAX);
    AppSettings::SetBestScore(-5);
    ASSERT_EQ(service.reports().size(), 3u);
    EXPECT_EQ(service.reports()[0].score, 2147483647LL);
    EXPECT_EQ(service.reports()[1].score, 2147483647LL);
    EXPECT_EQ(service.reports()[2].score, -5LL);  // widened with its sign
    EXPECT_EQ(AppSettings::BestScore(), -5);
}

TEST_F(GameControllerTest, AddScoreShowsEveryChangeAndSaturatesInsteadOfWrapping) {
    GameController& gc = Start();
    gc.AddScore(-11);
    EXPECT_EQ(runner.LabelText("ScoreText"), "points -10");

    struct Case {
        int start, add, result;
    };
    const Case cases[] = {
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, INT_MIN, -1},
        {-10, INT_MIN, INT_MIN},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT_MAX, -1},
    };
    for (const Case& c : cases) {
        gc.Score = c.start;
        gc.AddScore(c.add);
        EXPECT_EQ(gc.Score, c.result) << c.start << " + " << c.add;
        EXPECT_EQ(runner.LabelText("ScoreText"), "points " + std::to_string(c.result));
    }
}

TEST_F(GameControllerTest, PointsComeWithScaledTimeFasterAsTheSpeedRises) {
    // UpdateScoreWait 0.4: one point every 0.52 s at the start multiplier 0.7, every 0.4 s at 1.0.
    struct Case {
        float objectsSpeed;
        int minScore, maxScore;
    };
    const Case cases[] = {{0.7f, 19, 21}, {1.0f, 25, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectsSpeed);
        FreshProcess(&service);
        AppSettings::ObjectsSpeed = c.objectsSpeed;
        engine::HeadlessRunner run;
        twinfall::RegisterGameScenes(run.engine());
        run.Load(SceneName::GameScene);
        run.Seconds(10.0);
        const int score = ControllerOf(run).Score;
        EXPECT_GE(score, c.minScore);
        EXPECT_LE(score, c.maxScore);
    }
}

TEST_F(GameControllerTest, NoPointIsAddedWhileTheGameStandsStill) {
    GameController& gc = Start();
    runner.Seconds(0.3);  // part of the first 0.52 s wait has gone
    ASSERT_EQ(gc.Score, 1);

    runner.services().time.timeScale = 0.0f;
    runner.Seconds(5.0);
    EXPECT_EQ(gc.Score, 1);
    EXPECT_EQ(runner.LabelText("ScoreText"), "points 1");

    // The pending wait goes on from where it stopped: the next point within the rest of it.
    runner.services().time.timeScale = 1.0f;
    runner.Seconds(0.15);
    EXPECT_EQ(gc.Score, 1);
    runner.Seconds(0.15);
    EXPECT_EQ(gc.Score, 2);
}

TEST_F(GameControllerTest, WithThePauseFlagSetEachPointWaitsHalfASecondLonger) {
    twinfall::PauseMenu::GameIsPaused = true;
    GameController& gc = Start();
    EXPECT_EQ(gc.Score, 0);  // the set-up's point waits too
    // The pause menu's own creation step clears the flag after the run controller's; set it again,
    // as the pause panel would.
    twinfall::PauseMenu::GameIsPaused = true;
    runner.Seconds(0.55);
    EXPECT_EQ(gc.Score, 1);
    // 0.52 + 0.5 s per point from now on.
    runner.Seconds(0.9);  // without the flag the second point would have come at about 1.05 s
    EXPECT_EQ(gc.Score, 1);
    runner.Seconds(0.2);
    EXPECT_EQ(gc.Score, 2);
}

TEST_F(GameControllerTest, MusicAndJumpFeedbackFollowTheStoredPreferences) {
    struct Case {
        int sound, music, vibration;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound << "," << c.music << "," << c.vibration);
        enginetest::RecordingRunner run;
        twinfall::RegisterGameScenes(run.engine());
        run.store().SetInt(StoredKey::Sound, c.sound);
        run.store().SetInt(StoredKey::Music, c.music);
        run.store().SetInt(StoredKey::Vibration, c.vibration);
        run.Load(SceneName::GameScene);
        run.Frame();
        GameController& gc = ControllerOf(run);
        gc.OnPlayerJump();
        gc.OnPlayerJump();

        EXPECT_EQ(run.audio().PlayCount("music"), c.music > 0 ? 1 : 0);
        EXPECT_EQ(run.audio().PlayCount("jump"), c.sound > 0 ? 2 : 0);
        const std::vector<int> vibrations = c.vibration > 0 ? std::vector<int>{50, 50} : std::vector<int>{};
        EXPECT_EQ(run.app().vibrations, vibrations);
    }
}

TEST_F(GameControllerTest, LabelsAreWrittenInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* scoreWord;
        const char* level;
        const char* quit;
        const char* menu;
    };
    const Case cases[] = {
        {"fr_FR", "points", "1/85 niveau", "quitter", "menu"},
        {"ja_JP", "ポイント", "1/85 レベル", "出口", "メニュー"},
        {"zh_TW", "點數", "1/85 關卡", "退出遊戲", "菜單"},
        {"xx_YY", "points", "1/85 Level", "QUIT", "MENU"},  // unknown: English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string language = c.language;
        twinfall::GameTexts::SetLanguageSource([language] { return language; });
        engine::HeadlessRunner run;
        twinfall::RegisterGameScenes(run.engine());
        run.Load(SceneName::GameScene);
        run.Seconds(2.1);  // past the first wave
        const std::string score = run.LabelText("ScoreText");
        EXPECT_EQ(score.rfind(std::string(c.scoreWord) + " ", 0), 0u) << score;
        EXPECT_EQ(run.LabelText("LevelText"), c.level);
        EXPECT_EQ(run.LabelText("QuitText"), c.quit);
        EXPECT_EQ(run.LabelText("MenuButton"), c.menu);
    }
}

}  // namespace
}  // namespace twinfalltest
