// The background behind the game scene: tiles made in turn from their templates, one after the other
// without a gap, one new tile however many leave at once, and the end area idle while the run is over.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "scenes/Background.h"
#include "scenes/GameScene.h"
#include "world/BackgroundController.h"

namespace twinfalltest {
namespace {

using twinfall::BackgroundController;

struct Tile {
    std::string name;
    engine::Vector3 madeAt;
    engine::Ref<engine::GameObject> object;
};

class BackgroundTest : public MenuTest {
protected:
    BackgroundTest() {
        // The game scene with its background, whether or not its builder adds the background itself.
        runner.engine().RegisterScene("GameSceneWithBackground", [](engine::Scene& scene) {
            twinfall::BuildGameScene(scene);
            for (const auto& o : scene.objects()) {
                if (o->GetComponent<BackgroundController>()) return;
            }
            twinfall::AddBackground(scene);
        });
        runner.engine().RegisterScene("BackgroundOnly", twinfall::AddBackground);
    }

    /// Runs one frame and notes the tiles it made, with the place each was made at.
    void Frame() {
        runner.Frame();
        for (const auto& o : runner.scene().objects()) {
            if (o->isTemplate() || !o->CompareTag(Tag::BgPlatform) || seen_.count(o.get())) continue;
            seen_[o.get()] = true;
            tiles.push_back({o->name(), o->transform().position(), o->ref()});
        }
    }
    /// Runs frames until `done` holds; false if it did not within `maxSeconds`.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const double end = runner.now() + maxSeconds;
        while (runner.now() < end) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    void RunFor(double seconds) {
        const double end = runner.now() + seconds;
        while (runner.now() < end) Frame();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Tile& t : tiles) names.push_back(t.name);
        return names;
    }

    std::vector<Tile> tiles;

private:
    std::map<const engine::GameObject*, bool> seen_;
};

void ExpectAt(engine::Vector3 p, engine::Vector3 want) {
    EXPECT_FLOAT_EQ(p.x, want.x);
    EXPECT_FLOAT_EQ(p.y, want.y);
    EXPECT_FLOAT_EQ(p.z, want.z);
}

TEST_F(BackgroundTest, TilesComeInTurnAndEachJoinsTheOneBeforeWithoutAGap) {
    engine::LogCapture log;
    ASSERT_TRUE(runner.Load("GameSceneWithBackground"));
    UntouchableFigures(runner);
    Frame();
    ASSERT_EQ(tiles.size(), 1u);
    ExpectAt(tiles[0].madeAt, BackgroundController::kFirstTilePosition);

    // Follow the chain: the widest distance between a tile and the one made after it, while both move.
    float widest = 0.0f;
    const bool four = RunUntil([&] {
        for (size_t i = 1; i < tiles.size(); ++i) {
            engine::GameObject* lower = tiles[i - 1].object.get();
            engine::GameObject* upper = tiles[i].object.get();
            if (lower && upper) widest = std::max(widest, upper->transform().position().y - lower->transform().position().y);
        }
        return tiles.size() == 4;
    }, 300.0);
    ASSERT_TRUE(four);

    EXPECT_EQ(Names(), (std::vector<std::string>{"BgTile1", "BgTile2", "BgTile3", "BgTile1"}));
    for (size_t i = 1; i < tiles.size(); ++i) ExpectAt(tiles[i].madeAt, BackgroundController::kNextTilePosition);
    // Tiles are 48 apart; each tile's sky reaches one unit below it, so a gap under one unit never shows.
    EXPECT_GE(widest, 48.0f);
    EXPECT_LT(widest, 48.2f);
    EXPECT_EQ(log.Count("BgPlatform SPAWN TRIGGER"), 3);
    // The first tile has passed the end area (it lost its shape there) and has since removed itself.
    EXPECT_GE(log.Count("BgPlatform END TRIGGER"), 1);
    EXPECT_FALSE(tiles[0].object);
    // The play field never sees the background.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("BgTile"), std::string::npos) << line.text;
}

TEST_F(BackgroundTest, ATilePassingTheEndAreaKeepsGoingWithoutItsShape) {
    engine::LogCapture log;
    ASSERT_TRUE(runner.Load("GameSceneWithBackground"));
    UntouchableFigures(runner);
    Frame();
    ASSERT_TRUE(RunUntil([&] {
        return log.Count("BgPlatform END TRIGGER") == 1;
    }, 120.0));
    runner.Frame();  // the shape goes at the end of the frame
    engine::GameObject* first = tiles[0].object.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<engine::BoxCollider2D>(), nullptr);
    const float y = first->transform().position().y;
    runner.Seconds(1.0);
    EXPECT_LT(first->transform().position().y, y);
}

TEST_F(BackgroundTest, TwoTilesLeavingInOneStepGiveOneNewTile) {
    engine::LogCapture log;
    ASSERT_TRUE(runner.Load("GameSceneWithBackground"));
    UntouchableFigures(runner);
    Frame();
    // A second tile beside the first, made in the same frame: they move together and leave together.
    engine::GameObject* second = nullptr;
    for (const auto& o : runner.scene().objects()) {
        if (o->isTemplate() && o->name() == "BgTile2") second = o.get();
    }
    ASSERT_NE(second, nullptr);
    runner.scene().Instantiate(*second, BackgroundController::kFirstTilePosition, engine::Quaternion::identity());
    ASSERT_TRUE(RunUntil([&] {
        return log.Count("BgPlatform SPAWN TRIGGER") > 0;
    }, 60.0));
    RunFor(1.0);

    EXPECT_EQ(log.Count("BgPlatform SPAWN TRIGGER"), 2);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2].name, "BgTile2");
    ExpectAt(tiles[2].madeAt, BackgroundController::kNextTilePosition);
}

TEST_F(BackgroundTest, WhileTheRunIsOverTilesStillComeButNoneLosesItsShape) {
    engine::LogCapture log;
    ASSERT_TRUE(runner.Load("GameSceneWithBackground"));
    Frame();
    ControllerOf(runner).GameOver();
    RunFor(160.0);

    EXPECT_GE(log.Count("BgPlatform SPAWN TRIGGER"), 2);
    EXPECT_GE(tiles.size(), 3u);
    EXPECT_EQ(log.Count("BgPlatform END TRIGGER"), 0);
    for (const Tile& t : tiles) {
        if (engine::GameObject* o = t.object.get()) {
            EXPECT_NE(o->GetComponent<engine::BoxCollider2D>(), nullptr);
        }
    }
}

TEST_F(BackgroundTest, ARequestLeftPendingByTheLastSceneIsServedInTheFirstFrameOfTheNext) {
    BackgroundController::BackgroundOut = true;
    ASSERT_TRUE(runner.Load("GameSceneWithBackground"));
    Frame();
    ASSERT_EQ(tiles.size(), 2u);
    ExpectAt(tiles[0].madeAt, BackgroundController::kFirstTilePosition);
    ExpectAt(tiles[1].madeAt, BackgroundController::kNextTilePosition);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BgTile1", "BgTile2"}));
    EXPECT_FALSE(BackgroundController::BackgroundOut);
}

TEST_F(BackgroundTest, WithoutARunControllerTheBackgroundSaysSoAndKeepsGoing) {
    engine::LogCapture log;
    ASSERT_TRUE(runner.Load("BackgroundOnly"));
    Frame();
    int errors = 0, infos = 0;
    for (const auto& line : log.lines()) {
        if (line.text == "Cannot find 'GameController' script") (line.error ? errors : infos) += 1;
    }
    EXPECT_EQ(errors, 1);  // the controller
    EXPECT_EQ(infos, 2);   // the two trigger areas
    // With no run there is none to be over: the end area takes the shapes as in play.
    RunFor(80.0);
    EXPECT_EQ(log.Count("BgPlatform SPAWN TRIGGER"), 1);
    EXPECT_EQ(log.Count("BgPlatform END TRIGGER"), 1);
    EXPECT_EQ(tiles.size(), 2u);
}

}  // namespace
}  // namespace twinfalltest
