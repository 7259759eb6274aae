// Bodies are drawn between their last two physics steps, so they move evenly at any frame rate,
// while game code keeps reading the simulated transform.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"

using namespace engine;
using enginetest::LoadTestScene;

namespace {

constexpr float kSpeed = 5.0f;  // units a second, downwards

/// Launches the object's body at the start of its first frame, as block movers do.
class Launch : public ComponentOf<Launch> {
public:
    void Start() override {
        if (auto* b = GetComponent<Rigidbody2D>()) b->setVelocity({0, -kSpeed});
        if (auto* b = GetComponent<Rigidbody3D>()) b->velocity = {0, -kSpeed, 0};
    }
};

GameObject& MakeBlock(Scene& s, bool body3D, Vector3 at = {0, 40, 0}) {
    GameObject& o = s.CreateObject("Block");
    o.transform().setPosition(at);
    if (body3D) {
        o.AddComponent<Rigidbody3D>();
    } else {
        o.AddComponent<Rigidbody2D>().setGravityScale(0);
        o.AddComponent<BoxCollider2D>();
    }
    o.AddComponent<Launch>();
    return o;
}

HeadlessOptions AtRate(int framesPerSecond) {
    HeadlessOptions o;
    o.frameTime = 1.0f / static_cast<float>(framesPerSecond);
    return o;
}

struct Motion {
    std::vector<float> drawn;      // advance of the drawn y, frame to frame
    std::vector<float> simulated;  // advance of transform().position().y, as game code reads it
};

/// Runs `frames` frames, after half a second for the block to get going.
Motion Follow(HeadlessRunner& runner, const GameObject& block, int frames) {
    runner.Seconds(0.5);
    Motion m;
    float drawn = block.transform().drawnPosition().y;
    float simulated = block.transform().position().y;
    for (int i = 0; i < frames; ++i) {
        runner.Frame();
        const float d = block.transform().drawnPosition().y;
        const float s = block.transform().position().y;
        m.drawn.push_back(drawn - d);
        m.simulated.push_back(simulated - s);
        drawn = d;
        simulated = s;
    }
    return m;
}

struct RateCase {
    int framesPerSecond;
    bool body3D;
    int stillSimulatedFrames;  // of one second of frames, where no step ran
};

// Without it the listed test names carry the case's bytes, its padding with them (different in
// each build).
void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.framesPerSecond << " frames a second, " << (c.body3D ? "3D" : "2D") << " body";
}

class EvenMotion : public ::testing::TestWithParam<RateCase> {};

TEST_P(EvenMotion, TheDrawnBlockAdvancesTheSameEveryFrameWhileTheSimulatedOneStepsWithThePhysics) {
    const RateCase c = GetParam();
    HeadlessRunner runner(AtRate(c.framesPerSecond));
    GameObject* block = nullptr;
    LoadTestScene(runner, [&](Scene& s) { block = &MakeBlock(s, c.body3D); });
    const Motion m = Follow(runner, *block, c.framesPerSecond);

    const float expected = kSpeed / static_cast<float>(c.framesPerSecond);
    const auto [lo, hi] = std::minmax_element(m.drawn.begin(), m.drawn.end());
    EXPECT_LT((*hi - *lo) / expected, 0.05f) << "drawn advance from " << *lo << " to " << *hi;
    EXPECT_NEAR(*lo, expected, expected * 0.05f);

    // What game code reads stays the simulated state: it stands still in frames without a step.
    const auto still = std::count_if(m.simulated.begin(), m.simulated.end(), [](float d) { return d == 0.0f; });
    EXPECT_EQ(still, c.stillSimulatedFrames);
    // Drawn behind the simulation, by less than one step's travel.
    const float lag = block->transform().drawnPosition().y - block->transform().position().y;
    EXPECT_GE(lag, -1e-4f);
    EXPECT_LE(lag, kSpeed * runner.services().time.fixedDeltaTime + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rates, EvenMotion,
                         ::testing::Values(RateCase{60, false, 10}, RateCase{120, false, 70}, RateCase{144, false, 94},
                                           RateCase{60, true, 10}, RateCase{144, true, 94}),
                         [](const auto& info) {
                             return std::to_string(info.param.framesPerSecond) + (info.param.body3D ? "Hz3D" : "Hz2D");
                         });

TEST(Interpolation, ABodyWithInterpolationOffIsDrawnWhereTheLastStepLeftIt) {
    HeadlessRunner runner(AtRate(60));
    GameObject* block = nullptr;
    LoadTestScene(runner, [&](Scene& s) {
        block = &MakeBlock(s, false);
        block->GetComponent<Rigidbody2D>()->interpolate = false;
    });
    const Motion m = Follow(runner, *block, 60);
    EXPECT_EQ(m.drawn, m.simulated);
    EXPECT_EQ(std::count(m.drawn.begin(), m.drawn.end(), 0.0f), 10);
}

/// Puts its object somewhere else once, in Update or in FixedUpdate, as a swap or a respawn does.
class JumpOnce : public ComponentOf<JumpOnce> {
public:
    bool byBody = false;
    Vector2 to{};
    bool due = false;
    void FixedUpdate() override {
        if (due && byBody) {
            GetComponent<Rigidbody2D>()->setPosition(to);
            due = false;
        }
    }
    void Update() override {
        if (due && !byBody) {
            transform().setPosition(Vector3{to});
            due = false;
        }
    }
};

TEST(Interpolation, AJumpIsDrawnWhereItLandsWithNothingDrawnOfTheWayThere) {
    for (const bool byBody : {false, true}) {
        SCOPED_TRACE(byBody ? "Rigidbody2D::setPosition in FixedUpdate" : "Transform::setPosition in Update");
        HeadlessRunner runner(AtRate(144));
        GameObject* block = nullptr;
        LoadTestScene(runner, [&](Scene& s) {
            block = &MakeBlock(s, false);
            block->AddComponent<JumpOnce>().byBody = byBody;
        });
        runner.Seconds(0.5);
        auto& jump = *block->GetComponent<JumpOnce>();
        jump.to = {20, 10};
        jump.due = true;
        // A frame without a step at 144 Hz still jumps at once when the jump comes from Update.
        for (int i = 0; i < 12; ++i) {
            runner.Frame();
            if (jump.due) continue;
            const Vector3 drawn = block->transform().drawnPosition();
            EXPECT_FLOAT_EQ(drawn.x, 20.0f) << "frame " << i;
            EXPECT_LE(drawn.y, 10.0f + 1e-4f) << "frame " << i;
            EXPECT_GE(drawn.y, block->transform().position().y - 1e-4f) << "frame " << i;
        }
        EXPECT_FALSE(jump.due);
    }
}

TEST(Interpolation, ANewBodyIsDrawnWhereItIsMade) {
    HeadlessRunner runner(AtRate(144));
    Scene* scene = nullptr;
    LoadTestScene(runner, [&](Scene& s) { scene = &s; });
    runner.Seconds(0.51);  // part of the way into a step
    GameObject& block = MakeBlock(*scene, false, {3, 7, 0});
    EXPECT_EQ(block.transform().drawnPosition(), (Vector3{3, 7, 0}));
    // Its first steps: from where it was made, never from anywhere else.
    for (int i = 0; i < 6; ++i) {
        runner.Frame();
        const Vector3 drawn = block.transform().drawnPosition();
        EXPECT_FLOAT_EQ(drawn.x, 3.0f);
        EXPECT_LE(drawn.y, 7.0f);
        EXPECT_GE(drawn.y, block.transform().position().y - 1e-4f);
    }
}

/// Turns its object a degree further in every FixedUpdate, on top of its body's own spin.
class TurnEveryStep : public ComponentOf<TurnEveryStep> {
public:
    void Start() override { GetComponent<Rigidbody2D>()->setAngularVelocity(300.0f); }
    void FixedUpdate() override { transform().Rotate({0, 0, 1}); }
};

float ZDegrees(Quaternion q) { return 2.0f * std::atan2(q.z, q.w) * kRad2Deg; }

TEST(Interpolation, ATurnWrittenEveryStepIsDrawnEvenlyPastAFullTurn) {
    // The body's own angle runs on past a full turn; one written back from the transform comes
    // back within one turn. Seven degrees a step all the way, never a turn backwards.
    HeadlessRunner runner(AtRate(120));
    GameObject* block = nullptr;
    LoadTestScene(runner, [&](Scene& s) {
        block = &MakeBlock(s, false);
        block->AddComponent<TurnEveryStep>();
    });
    runner.Frames(12);
    float last = ZDegrees(block->transform().drawnRotation());
    float turned = 0.0f;
    for (int i = 0; i < 144; ++i) {  // sixty steps, from about 35 degrees to about 455
        runner.Frame();
        const float now = ZDegrees(block->transform().drawnRotation());
        const float step = std::remainder(now - last, 360.0f);
        EXPECT_NEAR(step, 7.0f * 50.0f / 120.0f, 0.05f) << "frame " << i;
        turned += step;
        last = now;
    }
    EXPECT_NEAR(turned, 420.0f, 0.5f);
}

TEST(Interpolation, AChildIsDrawnWithItsParentsDrawnPose) {
    HeadlessRunner runner(AtRate(144));
    GameObject* block = nullptr;
    GameObject* crown = nullptr;
    LoadTestScene(runner, [&](Scene& s) {
        block = &MakeBlock(s, false);
        crown = &s.CreateObject("Crown", block);
        crown->transform().setLocalPosition({0, 0.6f, 0});
    });
    runner.Seconds(0.5);
    for (int i = 0; i < 4; ++i) {
        runner.Frame();
        const Vector3 parent = block->transform().drawnPosition();
        const Vector3 child = crown->transform().drawnPosition();
        EXPECT_NEAR(child.y - parent.y, 0.6f, 1e-4f);
        EXPECT_NEAR(crown->transform().position().y - block->transform().position().y, 0.6f, 1e-4f);
    }
    // Mid-step, the two poses differ: the crown goes with the drawn ball, not the simulated one.
    EXPECT_NE(crown->transform().drawnPosition().y, crown->transform().position().y);
}

TEST(Interpolation, APausedBodyStandsStillWhereItWasDrawn) {
    HeadlessRunner runner(AtRate(144));
    GameObject* block = nullptr;
    LoadTestScene(runner, [&](Scene& s) { block = &MakeBlock(s, false); });
    runner.Seconds(0.51);
    const Vector3 before = block->transform().drawnPosition();
    runner.services().time.timeScale = 0.0f;
    runner.Frames(30);
    EXPECT_EQ(block->transform().drawnPosition(), before);
    runner.services().time.timeScale = 1.0f;
    runner.Frame();
    const float advance = before.y - block->transform().drawnPosition().y;
    EXPECT_NEAR(advance, kSpeed / 144.0f, 0.05f * kSpeed / 144.0f);
}

}  // namespace
