// The shop as a player sees it: the points and lives, which lives can be unlocked with which best
// score, and what stays unlocked.

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "core/PlayerSettings.h"
#include "screens/ShopGameController.h"

namespace twinfalltest {
namespace {

using twinfall::ShopGameController;
namespace StoredKey = twinfall::StoredKey;

class ShopTest : public MenuTest {
protected:
    // Collects the texts of the direct children in child order and skips children without a Text,
    // so the caption has to stand before the cost in the scene.
    std::vector<std::string> Labels(const std::string& button) {
        std::vector<std::string> texts;
        engine::GameObject* o = runner.Find(button);
        for (engine::Transform* child : o->transform().children()) {
            if (auto* t = child->gameObject().GetComponent<engine::Text>()) texts.push_back(t->text);
        }
        return texts;
    }
    // True when the points label has exactly the shortage colour; this is how the tests see that
    // the last purchase was refused.
    bool Tinted() {
        return runner.Find("PointsLeft")->GetComponent<engine::Text>()->color == ShopGameController::kShortTint;
    }
    // One character for each button: its number while it is shown, '-' once it is hidden. With
    // only the first life unlocked the result is "-23".
    std::string Buttons() {
        std::string shown;
        for (int i = 1; i <= 3; ++i) shown += Shown("PointLifeButton" + std::to_string(i)) ? std::to_string(i) : "-";
        return shown;
    }
};

TEST_F(ShopTest, TheButtonsShowTheirCaptionAndCostAndTheLabelsThePointsAndLives) {
    // 5200 reaches the costs 1500 and 4000, yet the lives stay at x4: a life within reach counts
    // only after its button is tapped.
    runner.store().SetInt(StoredKey::BestScore, 5200);
    Open(SceneName::Shop);
    EXPECT_EQ(Labels("PointLifeButton1"), (std::vector<std::string>{"1 life", "1500"}));
    EXPECT_EQ(Labels("PointLifeButton2"), (std::vector<std::string>{"1 life", "4000"}));
    EXPECT_EQ(Labels("PointLifeButton3"), (std::vector<std::string>{"1 life", "7000"}));
    EXPECT_EQ(runner.LabelText("PointsLeft"), "points available 5200");
    EXPECT_EQ(runner.LabelText("CurrentLives"), "x4");
}

TEST_F(ShopTest, TheLivesTheBestScoreReachesShowInGoldAndAShortOneSaysWhy) {
    runner.store().SetInt(StoredKey::BestScore, 4500);
    Open(SceneName::Shop);
    // Reads the colour anew on each call. With 4500 points the costs 1500 and 4000 are reached and
    // 7000 is not, so the third button must look different.
    const auto face = [&](int i) {
        return runner.Find("PointLifeButton" + std::to_string(i))->GetComponent<engine::Image>()->color;
    };
    EXPECT_EQ(face(1), ShopGameController::kWithinReachFace);
    EXPECT_EQ(face(2), ShopGameController::kWithinReachFace);
    EXPECT_NE(face(3), ShopGameController::kWithinReachFace) << "7000 is out of reach";
    for (int i = 1; i <= 2; ++i) {
        EXPECT_GE(ContrastRatio(ShopGameController::kWithinReachText, face(i)), 4.5) << "caption and cost on gold";
    }
    EXPECT_EQ(runner.LabelText("ShortText"), "");
    Tap("PointLifeButton3");
    // The shortage is the cost less the best score: 7000 - 4500 = 2500.
    EXPECT_EQ(runner.LabelText("ShortText"), "2500 more points needed");
    EXPECT_TRUE(Tinted());
    const engine::Color page{0.06f, 0.04f, 0.16f, 1.0f};  // the darkest of the menu background
    EXPECT_GE(ContrastRatio(ShopGameController::kShortTint, page), 4.5) << "the red reads on the screen";
    Tap("PointLifeButton1");
    EXPECT_EQ(Buttons(), "-23");
    // In another language the line says the same.
    twinfall::GameTexts::SetLanguageSource([] { return std::string("de_DE"); });
    Tap("PointLifeButton3");
    // Still 2500, although the first life was unlocked in between: its cost of 1500 was not taken
    // from the score. The text is made at the tap, so it follows the new language without
    // reopening the shop.
    EXPECT_EQ(runner.LabelText("ShortText"), "Es fehlen 2500 Punkte");
}

TEST_F(ShopTest, ALifeUnlocksOnceTheBestScoreReachesItsCostAndNothingIsSpent) {
    struct Case {
        int bestScore;
        std::vector<int> taps;  // 1, 2, 3: the point-life buttons, in the order tapped
        const char* buttonsLeft;
        const char* lives;
        bool tinted;
    };
    // 1499 misses the first cost by one and 1500 just meets it. 4500 unlocks both 1500 and 4000,
    // though together they cost 5500, since each is compared with the full score. In the fourth
    // row the last tap fails and leaves the tint. The lives are 4 plus one for each unlocked
    // button.
    const Case cases[] = {
        {1499, {1}, "123", "x4", true},
        {1500, {1}, "-23", "x5", false},
        {4500, {1, 2}, "--3", "x6", false},
        {4500, {1, 2, 3}, "--3", "x6", true},
        {7000, {3}, "12-", "x5", false},
        {7000, {3, 1, 2}, "---", "x7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bestScore) + " with " + std::to_string(c.taps.size()) + " taps");
        // The store outlives a case, so the unlocks of the case before have to be cleared before
        // the shop reads them.
        for (auto key : {StoredKey::PointLife1, StoredKey::PointLife2, StoredKey::PointLife3}) runner.store().SetInt(key, 0);
        runner.store().SetInt(StoredKey::BestScore, c.bestScore);
        // Opening the shop again also drops the tint the case before may have left.
        Open(SceneName::Shop);
        for (int button : c.taps) Tap("PointLifeButton" + std::to_string(button));

        EXPECT_EQ(Buttons(), c.buttonsLeft);
        EXPECT_EQ(runner.LabelText("CurrentLives"), c.lives);
        EXPECT_EQ(Tinted(), c.tinted);
        EXPECT_EQ(Stored(StoredKey::BestScore), c.bestScore);
        EXPECT_EQ(runner.LabelText("PointsLeft"), "points available " + std::to_string(c.bestScore));
        for (int i = 1; i <= 3; ++i) {
            // Character i - 1 belongs to life i, and a '-' means its button is gone, so the same
            // string also says which stored values must be 1.
            const bool unlocked = std::string(c.buttonsLeft)[static_cast<size_t>(i - 1)] == '-';
            // The key is spelled out instead of taken from StoredKey, so a renamed key, which
            // would lose the unlocks players already have, fails here.
            EXPECT_EQ(Stored("point_life_" + std::to_string(i)), unlocked ? 1 : 0) << "life " << i;
        }
    }
}

TEST_F(ShopTest, UnlockedLivesStayUnlockedAndOnlyTheValueOneUnlocks) {
    // Enough for all three lives, so the second stays locked below only because it was not tapped.
    runner.store().SetInt(StoredKey::BestScore, 7000);
    Open(SceneName::Shop);
    Tap("PointLifeButton1");
    Tap("PointLifeButton3");
    Tap("BackButton");
    ASSERT_EQ(SceneName(), SceneName::StartGameUI);
    Open(SceneName::Shop);
    EXPECT_EQ(Buttons(), "-2-");
    // Two unlocked lives on top of the basic four.
    EXPECT_EQ(runner.LabelText("CurrentLives"), "x6");
    EXPECT_FALSE(Tinted()) << "the tint lasts only until the scene is loaded again";

    // A stored 2 does not count as unlocked: the button stays and the lives remain x6. Any test
    // for "not zero" would fail here.
    runner.store().SetInt(StoredKey::PointLife2, 2);
    Open(SceneName::Shop);
    EXPECT_EQ(Buttons(), "-2-");
    EXPECT_EQ(runner.LabelText("CurrentLives"), "x6");

    // The game scene starts a run with the same count.
    runner.store().SetInt(StoredKey::PointLife2, 1);
    Open(SceneName::Shop);
    EXPECT_EQ(Buttons(), "---");
    EXPECT_EQ(runner.LabelText("CurrentLives"), "x7");
    Open(SceneName::GameScene);
    // The run counts the stored unlocks itself, 4 + 3 = 7, and has to agree with the x7 the shop
    // showed.
    EXPECT_EQ(ControllerOf(runner).Lives, 7);
}

}  // namespace
}  // namespace twinfalltest
