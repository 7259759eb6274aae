// The autopilot in the real game scene: it plays levels through the pointer, answers the continue
// overlay and the game-over screen, the level check judges levels by what it does, and a long
// unattended game comes out the same for the same seed.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameTestSupport.h"
#include "autopilot/AutoplayRun.h"
#include "autopilot/Autopilot.h"
#include "autopilot/LevelCatalogue.h"
#include "autopilot/LevelCheck.h"
#include "core/PlayerSettings.h"
#include "core/data/GameObjectsFirst.h"
#include "engine/Physics2D.h"
#include "engine/Rendering.h"
#include "screens/AdLifeMenu.h"

namespace twinfalltest {
namespace {

using GameCore::Models::BaseBlock;
using twinfall::Autopilot;
using twinfall::GameController;
using twinfall::InputMoment;
using twinfall::LevelBlocks;
using twinfall::LevelCheck;
using twinfall::LevelCheckResult;

bool Shown(engine::HeadlessRunner& runner, const std::string& name) {
    for (const auto& o : runner.scene().objects()) {
        if (o->name() == name && !o->isTemplate()) return o->activeInHierarchy();
    }
    return false;
}

// ---- the level check ----

TEST(LevelCheck, JudgesALevelByLivesLostAndByHowCloseItsInputsCome) {
    FreshProcess(nullptr);
    const LevelBlocks opening = GameController::ReadLevelText(twinfall::GameObjectsFirst::Items[0])[0];
    const LevelBlocks gemOnly = {{0, 30.0f, 45.0f, 10.0f, 10.0f, BlockKind::GameEllipse}};
    // A wall across the whole field: no line gets past it.
    const LevelBlocks wallAcross = {{0, 30.0f, -5.0f, 80.0f, 10.0f, BlockKind::Square},
                                    {0, 30.0f, 60.0f, 45.0f, 10.0f, BlockKind::Square}};
    struct Case {
        const char* name;
        LevelBlocks level;
        float speed;
        double smallestGap;
        bool passed;
        bool livesLost;
    };
    const Case cases[] = {
        {"a gate held through at the start speed", opening, LevelCheck::StartObjectsSpeed(), 0.35, true, false},
        {"the same at the final speed", opening, LevelCheck::FinalObjectsSpeed(), 0.35, true, false},
        {"a gem alone asks for nothing", gemOnly, LevelCheck::FinalObjectsSpeed(), 0.35, true, false},
        {"a wall across the field costs a life", wallAcross, LevelCheck::StartObjectsSpeed(), 0.35, false, true},
        {"inputs that must come closer than allowed fail the level", opening, LevelCheck::StartObjectsSpeed(), 3.0,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelCheck::Options options;
        options.objectsSpeed = c.speed;
        options.smallestGap = c.smallestGap;
        const LevelCheckResult r = LevelCheck::Run(c.level, options);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.passed, c.passed);
        EXPECT_EQ(r.livesLost > 0, c.livesLost) << r.livesLost;
    }
    // What the opening level asks for: across for its first gate, back for its second.
    LevelCheck::Options start;
    const LevelCheckResult r = LevelCheck::Run(opening, start);
    EXPECT_EQ(r.inputs, 2);
    EXPECT_GE(r.smallestGap, 0.35);
    EXPECT_LT(r.smallestGap, 3.0) << "which is why the 3 s case above fails";
}

TEST(LevelCheck, PlaysALevelAtTheSpeedAskedFor) {
    FreshProcess(nullptr);
    const float final = LevelCheck::FinalObjectsSpeed();
    EXPECT_GT(final, 1.0f) << "the spawner stops raising it once it is past 1";
    EXPECT_LT(final, 1.02f + 1e-5f);
    // One block 30 units above the row, 1 unit tall: its top has 51 units to go down to the lower
    // edge of the last-block watcher, at 4 x 2.5 x the multiplier units a second.
    const LevelBlocks level = {{0, 300.0f, 45.0f, 10.0f, 10.0f, BlockKind::Square}};
    for (float speed : {LevelCheck::StartObjectsSpeed(), final}) {
        SCOPED_TRACE(speed);
        LevelCheck::Options options;
        options.objectsSpeed = speed;
        const LevelCheckResult r = LevelCheck::Run(level, options);
        EXPECT_TRUE(r.passed);
        EXPECT_EQ(r.inputs, 0) << "a post in the middle asks for nothing";
        EXPECT_NEAR(r.seconds, 51.0 / (10.0 * speed), 0.1);
    }
}

// ---- playing the scene ----

class AutopilotTest : public GameSceneTest {
protected:
    GameController& Quiet(int lives) {
        GameController& gc = Load();
        gc.StartWait = 1.0e6f;
        runner.Frame();
        gc.Lives = lives;
        runner.Seconds(0.5);
        return gc;
    }
};

TEST_F(AutopilotTest, PlaysALevelThroughThePointerWithoutLosingALife) {
    runner.store().SetInt("sound_enable", 1);
    GameController& gc = Quiet(4);
    Autopilot& pilot = Autopilot::Attach(runner.scene());
    gc.SpawnLevel(GameController::ReadLevelText(twinfall::GameObjectsFirst::Items[0])[0], 0.1f);
    gc.SetLastBlockOnLevel(false);
    ASSERT_TRUE(RunUntil([&] { return gc.LastBlockOnLevel(); }, 20.0));
    EXPECT_EQ(runner.LabelText("LivesText"), "X4");
    ASSERT_EQ(pilot.Inputs().size(), 2u);
    EXPECT_GE(pilot.Inputs()[1].time - pilot.Inputs()[0].time, 0.35);
    // The game heard them: a tap is a jump, so is the release of a hold; the press of a hold is not.
    int jumps = 0;
    for (const InputMoment& in : pilot.Inputs()) jumps += in.kind != InputMoment::Kind::HoldPress;
    EXPECT_EQ(runner.audio().PlayCount("jump"), jumps);
}

TEST_F(AutopilotTest, TakesTheContinueAndThenRestartsAfterTheGameOver) {
    GameController& gc = Quiet(0);
    Autopilot& pilot = Autopilot::Attach(runner.scene());
    const LevelBlocks wallAcross = {{0, 0.0f, -5.0f, 80.0f, 10.0f, BlockKind::Square},
                                    {0, 0.0f, 60.0f, 45.0f, 10.0f, BlockKind::Square}};
    gc.SetLastBlockOnLevel(false);
    gc.SpawnLevel(wallAcross, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return Shown(runner, "AdMenuUI"); }, 10.0)) << "no life left: the continue is offered";
    ASSERT_TRUE(RunUntil([&] { return !Shown(runner, "AdMenuUI"); }, 2.0)) << "and taken by the autopilot";
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    EXPECT_TRUE(runner.scene().FindObjectsWithTag(Tag::Grass).empty()) << "the continue cleared the field";
    EXPECT_EQ(pilot.ButtonsPressed(), 1);

    // After the recovery period the next wall ends the run; the autopilot restarts it.
    runner.Seconds(3.5);
    gc.SetLastBlockOnLevel(false);
    gc.SpawnLevel(wallAcross, 0.1f);
    const engine::Scene* before = &runner.scene();
    ASSERT_TRUE(RunUntil([&] { return gc.IsGameOver(); }, 10.0));
    ASSERT_TRUE(RunUntil([&] { return &runner.scene() != before || ControllerOf(runner).Score == 0; }, 5.0));
    GameController& fresh = ControllerOf(runner);
    EXPECT_FALSE(fresh.IsGameOver()) << "a new run";
    // A runner that follows the loads gives the new scene an autopilot of its own, once. The click
    // that loaded the scene leaves no press behind: the figures are at rest, not held across.
    Autopilot* next = Autopilot::Follow(runner.scene(), Autopilot::Settings{});
    ASSERT_NE(next, nullptr);
    runner.Frame();
    EXPECT_EQ(Autopilot::Follow(runner.scene(), Autopilot::Settings{}), next);
    runner.Seconds(1.5);
    EXPECT_NEAR(fresh.Angel->GetComponent<engine::Rigidbody2D>()->position().x, 9.4f, 0.02f);
}

TEST_F(AutopilotTest, FollowsOnlyGameScenes) {
    ASSERT_TRUE(runner.Load(SceneName::StartGameUI));
    runner.Frame();
    EXPECT_EQ(Autopilot::Follow(runner.scene(), Autopilot::Settings{}), nullptr);
}

// ---- the long game ----

TEST(AutoplayRun, TheSameSeedPlaysTheSameGame) {
    FreshProcess(nullptr);
    auto play = [](uint64_t seed, std::vector<std::string>& lines) {
        twinfall::AutoplayRun::Options options;
        options.seconds = 150.0;
        options.seed = seed;
        return twinfall::AutoplayRun::Play(options, [&](const twinfall::AutoplayLevel& l) {
            lines.push_back(l.catalogue + " " + std::to_string(l.index) + " " + std::to_string(l.inputs) + " " +
                            std::to_string(l.livesLost) + " " + std::to_string(l.score));
        });
    };
    std::vector<std::string> a, b, c;
    const auto first = play(5, a);
    const auto again = play(5, b);
    play(6, c);
    ASSERT_GE(first.levels, 10);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.levels, again.levels);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(first.livesLost, again.livesLost);
    EXPECT_EQ(first.inputs, again.inputs);
    EXPECT_EQ(first.smallestGap, again.smallestGap);
    EXPECT_NE(a, c) << "another seed, another order of levels";
    // Every level is named after its catalogue, and a run opens with three opening levels.
    for (const std::string& line : a) EXPECT_NE(line.rfind("GameObjects", 0), std::string::npos) << line;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[static_cast<size_t>(i)].rfind("GameObjectsFirst ", 0), 0u) << a[static_cast<size_t>(i)];
    EXPECT_EQ(first.livesLost, 0);
    EXPECT_GE(first.smallestGap, 0.35);
}

// ---- a run nobody watches ----

/// What a run shows after `seconds` of autoplay: the play itself, and what only the drawing shows.
struct Watched {
    int score = 0;
    int lives = 0;
    float angelX = 0.0f;
    float demonX = 0.0f;
    std::vector<std::pair<long, int>> inputs;
    std::set<std::string> swirls;
    bool banner = false;
};

Watched Autoplay(bool drawn, double seconds) {
    FreshProcess(nullptr);
    engine::HeadlessOptions options;
    options.seed = 1;
    options.drawn = drawn;
    engine::HeadlessRunner runner(options);
    // Both level sets, the additional one with its colour changes.
    runner.store().SetInt(twinfall::StoredKey::StandartLevels, 1);
    runner.store().SetInt(twinfall::StoredKey::AdditionalLevels, 1);
    twinfall::RegisterGameScenes(runner.engine());
    EXPECT_TRUE(runner.Load(SceneName::GameScene));
    Autopilot& pilot = Autopilot::Attach(runner.scene());
    Watched seen;
    while (runner.now() < seconds) {
        runner.Frame();
        for (const auto& o : runner.scene().objects()) {
            if (o->isTemplate() || o->isDestroyed() || !o->CompareTag(Tag::ChangeColorPlatform)) continue;
            if (const auto* look = o->GetComponent<engine::Renderer>()) seen.swirls.insert(look->material.texture);
        }
        seen.banner = seen.banner || !runner.LabelText("LevelBanner").empty();
    }
    GameController& gc = ControllerOf(runner);
    seen.score = gc.Score;
    seen.lives = gc.Lives;
    seen.angelX = gc.Angel->transform().position().x;
    seen.demonX = gc.Demon->transform().position().x;
    for (const InputMoment& in : pilot.Inputs()) seen.inputs.emplace_back(in.step, static_cast<int>(in.kind));
    FreshProcess(nullptr);
    return seen;
}

TEST(DrawOnly, ARunNobodyWatchesPlaysAsAWatchedOneWithoutItsDecorations) {
    const Watched window = Autoplay(true, 120.0);
    const Watched unseen = Autoplay(false, 120.0);
    // The same game, to the bit.
    ASSERT_GE(window.inputs.size(), 10u);
    EXPECT_EQ(window.inputs, unseen.inputs);
    EXPECT_EQ(window.score, unseen.score);
    EXPECT_EQ(window.lives, unseen.lives);
    EXPECT_EQ(window.angelX, unseen.angelX);
    EXPECT_EQ(window.demonX, unseen.demonX);
    // Where frames are drawn the colour changes swirl and the next level is announced; where nobody
    // watches, neither is done.
    EXPECT_GT(window.swirls.size(), 2u);
    EXPECT_TRUE(window.banner);
    EXPECT_EQ(unseen.swirls.size(), 1u);
    EXPECT_FALSE(unseen.banner);
}

// ---- telling spawned levels apart ----

TEST_F(AutopilotTest, EveryBuiltInLevelIsKnownAgainFromTheBlocksItSpawns) {
    GameController& gc = Quiet(4);
    UntouchableFigures(runner);
    for (const twinfall::CatalogueLevel& level : twinfall::LevelCatalogue::All()) {
        SCOPED_TRACE(testing::Message() << level.catalogue << " " << level.index);
        const auto before = BlocksOnField(runner);
        gc.SpawnLevel(level.blocks, gc.SpawnPosition.x / 100.0f);
        std::vector<engine::GameObject*> made;
        for (engine::GameObject* o : BlocksOnField(runner)) {
            if (std::find(before.begin(), before.end(), o) == before.end()) made.push_back(o);
        }
        const twinfall::CatalogueLevel* found = twinfall::LevelCatalogue::Find(twinfall::LevelCatalogue::ReadBack(made, gc));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->catalogue, level.catalogue);
        EXPECT_EQ(found->index, level.index);
        for (engine::GameObject* o : made) runner.scene().Destroy(*o);
        runner.Frame();
    }
}

}  // namespace
}  // namespace twinfalltest
