// The autopilot's model of the pair against the real game scene: the same pointer edges, step by
// step, must leave the figures where the model says.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameTestSupport.h"
#include "autopilot/PairMotion.h"
#include "engine/Physics2D.h"
#include "player/PlayerController.h"

namespace twinfalltest {
namespace {

using engine::Rigidbody2D;
using twinfall::PairMotion;
using twinfall::PairState;
using twinfall::PointerEdge;

class PairMotionTest : public GameSceneTest {
protected:
    static engine::HeadlessOptions OneStepPerFrame() {
        engine::HeadlessOptions o;
        o.frameTime = 0.02f;
        return o;
    }
    PairMotionTest() : GameSceneTest(OneStepPerFrame()) {}
};

TEST_F(PairMotionTest, TheModelFollowsTheFiguresThroughTapsHoldsAndReleases) {
    twinfall::GameController& gc = Load();
    gc.StartWait = 1.0e6f;  // no level: only the pointer moves the pair
    runner.Frame();
    runner.Seconds(0.5);
    Rigidbody2D& angel = *gc.Angel->GetComponent<Rigidbody2D>();
    Rigidbody2D& demon = *gc.Demon->GetComponent<Rigidbody2D>();
    const auto& movement = *gc.gameObject().GetComponent<twinfall::PlayerController>();
    PairMotion::Tuning tuning;
    tuning.speed = movement.Speed;
    tuning.xMin = movement.Boundary.xMin;
    tuning.xMax = movement.Boundary.xMax;
    const PairMotion model(tuning);

    // A tap from rest, another while the pair falls back, a hold that carries it across and
    // keeps it there, its release, and a short press that ends before the hold begins.
    struct Edge {
        int step;
        PointerEdge edge;
    };
    const std::vector<Edge> script = {{5, PointerEdge::Press},    {8, PointerEdge::Release},  {70, PointerEdge::Press},
                                      {73, PointerEdge::Release}, {150, PointerEdge::Press},  {230, PointerEdge::Release},
                                      {260, PointerEdge::Press},  {268, PointerEdge::Release}, {300, PointerEdge::Press},
                                      {312, PointerEdge::Release}};
    PairState state;
    state.x = angel.position().x;
    state.vx = angel.velocity().x;
    const engine::Vector2 pixel{270, 400};
    size_t next = 0;
    float furthest = state.x;
    for (int step = 1; step <= 420; ++step) {
        PointerEdge edge = PointerEdge::None;
        if (next < script.size() && script[next].step == step) edge = script[next++].edge;
        if (edge == PointerEdge::Press) runner.services().input.QueuePointerDown(pixel);
        if (edge == PointerEdge::Release) runner.services().input.QueuePointerUp(pixel);
        runner.Frame();
        model.Step(state, edge);
        ASSERT_NEAR(angel.position().x, state.x, 1e-4f) << "step " << step;
        ASSERT_NEAR(angel.velocity().x, state.vx, 1e-3f) << "step " << step;
        // The demon is the angel's mirror image.
        ASSERT_NEAR(demon.position().x, model.Mirror(angel.position().x), 1e-4f) << "step " << step;
        furthest = std::min(furthest, state.x);
    }
    // The clamp acts before each step, so the pair can end a step a little past its limit.
    EXPECT_LT(furthest, tuning.xMin + 0.05f) << "the hold carried the pair all the way across";
}

TEST(PairMotion, AHoldActsFromTheStepItsPressReachesTheHoldTime) {
    const PairMotion model{PairMotion::Tuning{}};
    const int n = model.StepsToHold();
    // 0.02 s steps against the 0.2 s hold time, added up in single precision as the detector does.
    EXPECT_TRUE(n == 10 || n == 11) << n;
    PairState s;
    s.x = 5.0f;
    model.Step(s, PointerEdge::Press);
    for (int i = 1; i < n - 1; ++i) model.Step(s, PointerEdge::None);
    EXPECT_FALSE(s.holdOn);
    const float before = s.vx;
    model.Step(s, PointerEdge::None);
    EXPECT_TRUE(s.holdOn);
    // Pushed toward -x by Speed / 12 against gravity 20: the velocity falls by (79.17 - 20) * 0.02.
    EXPECT_NEAR(s.vx - before, -(950.0f / 12.0f - 20.0f) * 0.02f, 1e-3f);
}

}  // namespace
}  // namespace twinfalltest
