// The wave spawner and the block builder, driven through the game scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"

namespace twinfalltest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using GameCore::Models::BaseBlock;
using twinfall::AppSettings;
using twinfall::GameController;
using twinfall::LevelBlocks;
using twinfall::Mover;

// Checks each coordinate separately and non-fatally, so one call can report x, y and z together.
// The default tolerance of 1e-4 leaves room for float rounding in scaled and rotated values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Tests here work in one of two ways: Quiet with Spawn puts chosen records on the field by hand,
// while Start lets the scene bring its own levels and RunUntil follows them. In a test that counts
// blocks, mixing the two would let unplanned ones in.
class SpawnerTest : public GameSceneTest {
protected:
    /// The scene set up with its own waves held back, so that a test spawns the levels itself.
    GameController& Quiet(Vector2 spawnPosition = {10.0f, 20.0f}) {
        GameController& gc = Load();
        // Set before the first frame, so that the long wait is in place when the scene starts
        // running. A million seconds is far more than a test here simulates.
        gc.StartWait = 1.0e6f;
        gc.SpawnPosition = spawnPosition;
        runner.Frame();
        return gc;
    }
    /// Spawns `level` and returns the objects it made, in the order they were made.
    std::vector<GameObject*> Spawn(GameController& gc, const LevelBlocks& level) {
        // Blocks of earlier calls may still be on the field, so new ones are told apart by pointer
        // against this snapshot. No frame runs between the two listings, so the caller gets the
        // blocks as spawned, before they move.
        const auto before = BlocksOnField(runner);
        // The second argument scales the lengths in the records. With the usual x of 10 it is 0.1,
        // so a recorded width of 20 becomes 2 units.
        gc.SpawnLevel(level, gc.SpawnPosition.x / 100.0f);
        std::vector<GameObject*> made;
        for (GameObject* o : BlocksOnField(runner)) {
            if (std::find(before.begin(), before.end(), o) == before.end()) made.push_back(o);
        }
        return made;
    }
};

// A record holds the angle, the vertical offset, the horizontal offset, the width and the height,
// in that order; the offsets lead to the lower left corner. At scale 0.1 this gives x = 5 + 2/2 =
// 6 and y = 6 + 1 + 4/2 = 9.
TEST_F(SpawnerTest, EachKindIsShapedPlacedAndTaggedFromItsRecord) {
    // The record (0, 10.0, 50.0, 20.0, 40.0) on the row (10, 6): w = 2, h = 4, centre (6, 9, -1).
    struct Case {
        const char* type;
        const char* tag;
        Vector3 scale;
        std::vector<Vector2> outline;  // empty: sized by its scale
    };
    // Corners are relative to the centre, at half the width and half the height, clockwise from
    // the lower left. Kinds with an outline keep scale 1 because the points already carry the
    // size; the others are scaled by (w, h, w).
    const std::vector<Vector2> rectangle{{-1, -2}, {-1, 2}, {1, 2}, {1, -2}};
    const Case cases[] = {
        {BlockKind::Square, Tag::Grass, {1, 1, 1}, rectangle},
        {BlockKind::Plus, Tag::PlusArea, {1, 1, 1}, rectangle},
        {BlockKind::Minus, Tag::MinusArea, {1, 1, 1}, rectangle},
        {BlockKind::Triangle, Tag::Grass, {1, 1, 1}, {{-1, -2}, {-1, 2}, {1, 2}}},
        {BlockKind::GameEllipse, Tag::Platform, {2, 4, 2}, {}},
        {BlockKind::ChangeColor, Tag::ChangeColorPlatform, {2, 4, 2}, {}},
        {BlockKind::Rhombus, Tag::Platform, {2, 4, 2}, {}},
        {BlockKind::Live, Tag::Live, {2, 4, 2}, {}},
    };
    GameController& gc = Quiet({10.0f, 6.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Blocks of the earlier cases stay on the field, so each case relies on Spawn to return
        // just its own.
        const auto made = Spawn(gc, {{0, 10.0f, 50.0f, 20.0f, 40.0f, c.type}});
        ASSERT_EQ(made.size(), 1u);
        GameObject& o = *made[0];
        EXPECT_EQ(o.tag(), c.tag);
        ExpectNear(o.transform().position(), {6, 9, -1});
        ExpectNear(o.transform().localScale(), c.scale);
        const auto* outline = o.GetComponent<engine::Outline>();
        if (c.outline.empty()) {
            EXPECT_EQ(outline, nullptr);
        } else {
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(outline->points, c.outline);
        }
        EXPECT_TRUE(o.GetComponent<Mover>()->IsLastPlatform);  // the level's only, so its last, record
    }
}

TEST_F(SpawnerTest, EveryCopyKeepsTheShapeOfItsOwnRecord) {
    GameController& gc = Quiet();
    // Two records of the same kind but different sizes: if the copies shared one outline, both
    // would end up with the points of the same record.
    const auto made = Spawn(gc, {{0, 0.0f, 0.0f, 10.0f, 40.0f, BlockKind::Square}, {0, 50.0f, 20.0f, 60.0f, 20.0f, BlockKind::Square}});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetComponent<engine::Outline>()->points,
              (std::vector<Vector2>{{-0.5f, -2}, {-0.5f, 2}, {0.5f, 2}, {0.5f, -2}}));
    EXPECT_EQ(made[1]->GetComponent<engine::Outline>()->points,
              (std::vector<Vector2>{{-3, -1}, {-3, 1}, {3, 1}, {3, -1}}));
    ExpectNear(made[0]->transform().position(), {0.5f, 22.0f, -1});
    // The horizontal offset 20 gives 2, plus half the width of 6; the vertical offset 50 gives 5
    // above the row at 20, plus half the height of 2. The centre is therefore (5, 26).
    ExpectNear(made[1]->transform().position(), {2.0f + 3.0f, 20.0f + 1.0f + 5.0f, -1});
    EXPECT_FALSE(made[0]->GetComponent<Mover>()->IsLastPlatform);
    EXPECT_TRUE(made[1]->GetComponent<Mover>()->IsLastPlatform);
}

// The two Live records differ in their angle. At 0 the pick-up keeps its own turn; at 90 that turn
// is replaced, not combined with the record's, so z stays on z.
TEST_F(SpawnerTest, RotationTurnsABlockAboutItsCentreAndReplacesThePickUpsTurn) {
    GameController& gc = Quiet();
    const auto made = Spawn(gc, {{45, 0.0f, 40.0f, 10.0f, 40.0f, BlockKind::Square},
                                 {0, 10.0f, 42.4f, 15.0f, 15.0f, BlockKind::Live},
                                 {90, 20.0f, 42.4f, 15.0f, 15.0f, BlockKind::Live},
                                 {-90, 30.0f, 40.0f, 20.0f, 10.0f, BlockKind::Triangle}});
    ASSERT_EQ(made.size(), 4u);
    // The sine and cosine of 45 degrees, about 0.7071.
    const float h = std::sqrt(0.5f);
    struct Axes {
        Vector3 x, y, z;
    };
    const Axes expected[] = {
        {{h, h, 0}, {-h, h, 0}, {0, 0, 1}},  // 45 degrees counter-clockwise
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   // the pick-up's own turn: x onto y, y onto z, z onto x
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},  // 90 degrees about the forward axis only
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        // The turn is checked by where it sends the three unit axes. Comparing quaternion
        // components would be stricter than needed, since q and -q describe the same rotation.
        const engine::Quaternion q = made[i]->transform().rotation();
        ExpectNear(q * Vector3{1, 0, 0}, expected[i].x);
        ExpectNear(q * Vector3{0, 1, 0}, expected[i].y);
        ExpectNear(q * Vector3{0, 0, 1}, expected[i].z);
    }
    // Turning leaves the centre where the record put it.
    ExpectNear(made[0]->transform().position(), {4.5f, 22.0f, -1});
}

TEST_F(SpawnerTest, UnknownKindsMakeNothingAndAContinueRestartsTheNextLevelOnce) {
    GameController& gc = Quiet();
    gc.RestartLevel = true;
    // The two unknown kinds stand between known ones, so this also shows that skipping a record
    // does not stop the rest of the level from being built.
    const auto made = Spawn(gc, {{0, 0.0f, 0.0f, 10.0f, 10.0f, BlockKind::Square},
                                 {0, 5.0f, 0.0f, 10.0f, 10.0f, "Star"},
                                 {0, 9.0f, 0.0f, 10.0f, 10.0f, "NewLevel"},
                                 {0, 10.0f, 50.0f, 10.0f, 10.0f, BlockKind::Plus}});
    EXPECT_FALSE(gc.RestartLevel);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->tag(), Tag::Grass);
    EXPECT_EQ(made[1]->tag(), Tag::PlusArea);
    EXPECT_TRUE(made[1]->GetComponent<Mover>()->IsLastPlatform);

    // A level whose last record makes nothing has no marked block.
    const auto unmarked = Spawn(gc, {{0, 0.0f, 0.0f, 10.0f, 10.0f, BlockKind::Square}, {0, 5.0f, 0.0f, 10.0f, 10.0f, "Star"}});
    ASSERT_EQ(unmarked.size(), 1u);
    EXPECT_FALSE(unmarked[0]->GetComponent<Mover>()->IsLastPlatform);
}

TEST_F(SpawnerTest, TheFirstLevelComesAfterTheStartWaitAndAlreadyMovesAtTheRaisedSpeed) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return !BlocksOnField(runner).empty(); }, 5.0));
    // The wait is two seconds, and the level may show up to one frame of 1/60 second later. The
    // 1e-6 absorbs rounding in the summed time.
    EXPECT_GE(SceneTime(), 2.0 - 1e-6);
    EXPECT_LT(SceneTime(), 2.0 + 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(runner.LabelText("LevelText"), "1/85 Level");
    EXPECT_FLOAT_EQ(AppSettings::ObjectsSpeed, 0.7f + 0.02f);
    EXPECT_FALSE(ControllerOf(runner).LastBlockOnLevel());

    // References tell later whether a block still exists, while the map only uses the raw pointer
    // as a key to its starting height.
    std::vector<Ref<GameObject>> level;
    std::map<GameObject*, float> startY;
    for (GameObject* o : BlocksOnField(runner)) {
        level.push_back(o->ref());
        startY[o] = o->transform().position().y;
    }
    runner.Frame();  // the movers' first frame
    for (auto& ref : level) {
        if (auto* body = ref->GetComponent<engine::Rigidbody2D>()) {
            EXPECT_NEAR(body->velocity().x, 0.0f, 1e-6f);
            // 4 * 2.5 * 0.72 = 7.2 units a second downwards. Blocks with a 3D body must fall at
            // the same rate, or a level would drift apart.
            EXPECT_NEAR(body->velocity().y, -4.0f * 2.5f * 0.72f, 1e-4f);
        } else {
            EXPECT_NEAR(ref->GetComponent<engine::Rigidbody3D>()->velocity.y, -7.2f, 1e-4f);
        }
    }
    // What a player sees: a second later every block is 7.2 units lower (give or take a step).
    runner.Seconds(1.0);
    for (auto& ref : level) {
        ASSERT_TRUE(ref);
        // One second at 7.2 units a second. The allowance of 0.2 is more than one frame of travel,
        // 7.2 / 60 = 0.12.
        EXPECT_NEAR(startY[ref.get()] - ref->transform().position().y, 7.2f, 0.2f);
    }
}

TEST_F(SpawnerTest, TheNextLevelFollowsOneToTwoSecondsAfterTheLastBlockHasPassed) {
    GameController& gc = Start();
    ASSERT_TRUE(RunUntil([&] { return runner.LabelText("LevelText") == "1/85 Level"; }, 5.0));
    // Held as a reference because the block is looked at again many frames later, when it might
    // have been removed.
    Ref<GameObject> last;
    for (GameObject* o : BlocksOnField(runner)) {
        if (o->GetComponent<Mover>()->IsLastPlatform) last = o->ref();
    }
    ASSERT_TRUE(last);

    ASSERT_TRUE(RunUntil([&] { return gc.LastBlockOnLevel(); }, 30.0));
    const double ended = SceneTime();
    // The marked block has slid below the bottom of the screen.
    ASSERT_TRUE(last);
    EXPECT_LT(last->transform().position().y, 0.0f);

    ASSERT_TRUE(RunUntil([&] { return runner.LabelText("LevelText") == "2/85 Level"; }, 5.0));
    const double gap = SceneTime() - ended;
    EXPECT_GE(gap, gc.WavesWait - 1e-6);
    // The upper bound adds up to a second until the spawner next looks at the flag, and two frames
    // for the steps at either end.
    EXPECT_LE(gap, gc.WavesWait + 1.0 + 2.0 / 60.0);
    EXPECT_FALSE(gc.LastBlockOnLevel());
    // Two levels have each added 0.02 to the starting 0.7.
    EXPECT_FLOAT_EQ(AppSettings::ObjectsSpeed, 0.74f);
}

TEST_F(SpawnerTest, OnlyTheLastBlockLeavingTheWatcherEndsTheLevel) {
    struct Case {
        const char* name;
        bool takeLastEarly;
    };
    for (const Case c : {Case{"all three pass", false}, Case{"the last one is taken before it passes", true}}) {
        SCOPED_TRACE(c.name);
        // Each case builds its own runner and scene after a reset, so the flag, the speed and the
        // log of the first case cannot affect the second.
        FreshProcess(&service);
        engine::LogCapture log;
        engine::HeadlessRunner run;
        twinfall::RegisterGameScenes(run.engine());
        run.Load(SceneName::GameScene);
        GameController& gc = ControllerOf(run);
        gc.StartWait = 1.0e6f;
        run.Frame();
        gc.SetLastBlockOnLevel(false);
        // At scale 0.1 the blocks are 1 unit high and start 3 units apart vertically, so they
        // leave the screen one after another and the last record leaves last.
        gc.SpawnLevel({{0, 0.0f, 10.0f, 10.0f, 10.0f, BlockKind::Square},
                       {0, 30.0f, 40.0f, 10.0f, 10.0f, BlockKind::Square},
                       {0, 60.0f, 70.0f, 10.0f, 10.0f, BlockKind::Square}},
                      0.1f);
        std::vector<Ref<GameObject>> blocks;
        for (GameObject* o : BlocksOnField(run)) blocks.push_back(o->ref());
        ASSERT_EQ(blocks.size(), 3u);
        // The centre plus half of the 1 unit height, so the value falls below zero once the whole
        // block is under the bottom edge.
        auto top = [](const Ref<GameObject>& b) { return b->transform().position().y + 0.5f; };

        if (c.takeLastEarly) {
            run.Seconds(1.0);
            EXPECT_FALSE(gc.LastBlockOnLevel());
            run.scene().Destroy(*blocks[2]);
            run.Frame();
            // Taken before it could pass: the level ends all the same, or no level would follow.
            EXPECT_TRUE(gc.LastBlockOnLevel());
            // Lowered again by hand, so that a block passing later would show if it raised the
            // flag too.
            gc.SetLastBlockOnLevel(false);
            run.Seconds(5.0);
            EXPECT_FALSE(gc.LastBlockOnLevel()) << "the two others passing change nothing";
            EXPECT_EQ(log.Count("Square 2D BOUNDARY"), 2);  // the one taken was not seen leaving
            continue;
        }
        // The first two have passed: nothing yet.
        ASSERT_TRUE(run.RunWhile([&] { return blocks[1] && top(blocks[1]) > -0.1f; }, 10.0));
        EXPECT_FALSE(gc.LastBlockOnLevel());
        EXPECT_GT(top(blocks[2]), 0.0f);
        ASSERT_TRUE(run.RunWhile([&] { return !gc.LastBlockOnLevel(); }, 10.0));
        EXPECT_LT(top(blocks[2]), 0.0f);
        EXPECT_GT(top(blocks[2]), -0.3f);  // within a step of leaving

        // A little below the screen the boundary removes every passed block, with its line.
        run.Seconds(1.0);
        EXPECT_TRUE(BlocksOnField(run).empty());
        EXPECT_EQ(log.Count("Square 2D BOUNDARY"), 3);
    }
}

TEST_F(SpawnerTest, ClearingTheFieldForAContinueLeavesPickUpsAndScoringBlocks) {
    GameController& gc = Quiet();
    Spawn(gc, {{0, 0.0f, 0.0f, 10.0f, 10.0f, BlockKind::Square},     {0, 10.0f, 0.0f, 10.0f, 10.0f, BlockKind::Plus},
               {0, 20.0f, 0.0f, 10.0f, 10.0f, BlockKind::Minus},     {0, 30.0f, 0.0f, 10.0f, 10.0f, BlockKind::Triangle},
               {0, 40.0f, 0.0f, 10.0f, 10.0f, BlockKind::ChangeColor}, {0, 50.0f, 0.0f, 10.0f, 10.0f, BlockKind::GameEllipse},
               {0, 60.0f, 42.4f, 15.0f, 15.0f, BlockKind::Live},     {0, 70.0f, 0.0f, 10.0f, 10.0f, BlockKind::Rhombus}});
    runner.Frame();
    engine::LogCapture log;
    gc.DestroyAllPlatforms();
    runner.Frame();
    // A multiset, because two of the remaining blocks carry the same tag; a plain set would hide
    // the loss of one of them.
    std::multiset<std::string> left;
    for (GameObject* o : BlocksOnField(runner)) left.insert(o->tag());
    EXPECT_EQ(left, (std::multiset<std::string>{Tag::Live, Tag::Platform, Tag::Platform}));
    EXPECT_EQ(log.lines().size(), 0u);  // cleared blocks did not cross the boundary
}

TEST(SpawnerRunTest, TheLevelCountStopsAtTheFirstCycleWhileSpeedSettlesJustBelowOnePointZeroTwo) {
    FreshProcess(nullptr);
    engine::HeadlessOptions options;
    // Frames of 1/30 second halve the work of a run that may last 1500 simulated seconds.
    options.frameTime = 1.0f / 30.0f;
    engine::HeadlessRunner run(options);
    twinfall::RegisterGameScenes(run.engine());
    run.Load(SceneName::GameScene);
    UntouchableFigures(run);
    run.Frame();
    GameController& gc = ControllerOf(run);

    std::vector<std::string> labels;
    std::vector<float> speeds;
    std::vector<Ref<GameObject>> fresh;
    size_t listSize = gc.Blocks().size();
    std::set<GameObject*> known;
    // 88 levels are the 85 of a full cycle and three more. The time limit ends the loop if levels
    // stop coming, and the count check after it then fails.
    while (labels.size() < 88 && run.now() < 1500.0) {
        run.Frame();
        // Handled before a new level is looked for, so these are the blocks found on the previous
        // pass and speeds.back() is still the speed of their level.
        if (!fresh.empty()) {
            // Their first frame has run: they move at the speed the spawner has just raised.
            for (auto& ref : fresh) {
                auto* body = ref ? ref->GetComponent<engine::Rigidbody2D>() : nullptr;
                if (body) {
                    ASSERT_NEAR(body->velocity().y, -10.0f * speeds.back(), 1e-4f) << labels.size();
                }
            }
            fresh.clear();
        }
        // A change in the size of the controller's block list is taken as the sign that a level
        // has just been spawned; frames without one are skipped.
        if (gc.Blocks().size() == listSize) continue;
        listSize = gc.Blocks().size();
        labels.push_back(run.LabelText("LevelText"));
        speeds.push_back(AppSettings::ObjectsSpeed);
        for (GameObject* o : BlocksOnField(run)) {
            // The insert succeeds only for a pointer not met before, which picks the new level's
            // blocks out of those still falling from the previous one.
            if (known.insert(o).second) fresh.push_back(o->ref());
        }
    }
    ASSERT_EQ(labels.size(), 88u);
    for (size_t i = 0; i < 85; ++i) EXPECT_EQ(labels[i], std::to_string(i + 1) + "/85 Level");
    for (size_t i = 85; i < 88; ++i) EXPECT_EQ(labels[i], "85/85 Level");  // a new cycle plays on
    EXPECT_EQ(gc.Level, 85);

    // Fifteen steps of 0.02 from 0.7 would make exactly 1, but float rounding leaves the sum just
    // below. The sixteenth level therefore still raises it, to just under 1.02.
    EXPECT_LT(speeds[14], 1.0f);  // after 15 levels: still below 1, so the 16th raises it once more
    EXPECT_GT(speeds[14], 0.99f);
    EXPECT_GT(speeds[15], 1.01f);
    EXPECT_LT(speeds[15], 1.02f);
    // Compared exactly: once the limit is passed nothing more is added, so no rounding can creep
    // in.
    for (size_t i = 16; i < speeds.size(); ++i) EXPECT_EQ(speeds[i], speeds[15]);
    FreshProcess(nullptr);
}

TEST_F(SpawnerTest, TheEmptyStretchBetweenTwoLevelsAnnouncesTheNextWithoutChangingTheWaits) {
    GameController& gc = Load();
    gc.StartWait = 0.5f;
    runner.Frame();
    UntouchableFigures(runner);
    const auto banner = [&] { return runner.Find("LevelBanner")->GetComponent<engine::Text>(); };
    ASSERT_TRUE(RunUntil([&] { return gc.Level == 1; }, 5.0));
    EXPECT_FALSE(banner()->enabled()) << "nothing to announce while the first level plays";
    ASSERT_TRUE(RunUntil([&] { return gc.LastBlockOnLevel(); }, 60.0));
    // Taken before the 0.3 seconds below, so that they count towards the wait measured at the end.
    // They are short enough to fall well inside the gap between the levels.
    const double emptied = SceneTime();
    runner.Seconds(0.3);
    EXPECT_TRUE(banner()->enabled());
    EXPECT_EQ(banner()->text, "Level 2");
    EXPECT_EQ(gc.Level, 1) << "announced before it comes";
    ASSERT_TRUE(RunUntil([&] { return gc.Level == 2; }, 5.0));
    // The spawner waits as ever: WavesWait after the level has left, within its one-second look.
    EXPECT_GE(SceneTime() - emptied, gc.WavesWait - 0.05);
    EXPECT_LE(SceneTime() - emptied, gc.WavesWait + 1.05);
    runner.Seconds(2.0);
    EXPECT_FALSE(banner()->enabled()) << "gone as the level comes in";
}

}  // namespace
}  // namespace twinfalltest
