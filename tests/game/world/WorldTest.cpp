// Movers, spinners and the field edges, each on a small scene of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../GameTestSupport.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Rendering.h"
#include "world/AnimationAutoDestroy.h"
#include "world/BoundaryDestroy.h"
#include "world/LastLevelBlockWatcher.h"
#include "world/Mover3D.h"
#include "world/Oscillator.h"
#include "world/Rotation3D.h"
#include "world/Scroll.h"

namespace twinfalltest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Scene;
using engine::Vector3;
using twinfall::AppSettings;
using twinfall::Mover;
using twinfall::Mover3D;

// Gives each test an engine of its own in which a scene can be built from a few objects.
class WorldTest : public ::testing::Test {
protected:
    // The runner member already exists when this body runs, and it still exists during the
    // destructor's body.
    WorldTest() { FreshProcess(nullptr); }
    ~WorldTest() override { FreshProcess(nullptr); }

    // Builds and loads a scene from the given function. It must return void because a failing
    // ASSERT_TRUE leaves by a bare return; that ends this helper and not the calling test.
    void LoadScene(std::function<void(Scene&)> build) {
        runner.engine().RegisterScene("Test", std::move(build));
        ASSERT_TRUE(runner.Load("Test"));
        // Without 2D gravity, bodies move just by the velocity a component or a test gives them.
        runner.scene().physics2D().setGravity({0, 0});
    }
    // Throws when the name is missing, so callers can use the reference without a null check.
    // Tests that expect an object to be gone use runner.Find instead. With duplicate names the
    // first object wins.
    GameObject& Object(const std::string& name) {
        for (const auto& o : runner.scene().objects()) {
            if (o->name() == name) return *o;
        }
        throw std::runtime_error("no object " + name);
    }

    engine::HeadlessRunner runner;
};

// The tolerance is absolute and applies to each component separately.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// True when the two orientations turn every axis the same way.
void ExpectSameTurn(Quaternion a, Quaternion b) {
    // Compares what the rotations do and not their four numbers, because q and -q describe the
    // same orientation.
    for (Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) ExpectNear(a * axis, b * axis, 1e-4f);
}

// With Speed 4 and a multiplier of 0.7 the expected speed is 7, which implies a boost of 2.5: 4 *
// 2.5 * 0.7. At the final multiplier of about 1.02 it is about 10.2.
TEST_F(WorldTest, MoversLaunchAtBaseSpeedTimesBoostTimesTheRunsMultiplier) {
    enum class Body { TwoD, ThreeD, None };
    struct Case {
        const char* name;
        Body body;
        bool spinning;  // Mover3D instead of Mover
        float objectsSpeed;
        Vector3 velocity;
        Quaternion turn;
    };
    // Adds the step sixteen times instead of writing 1.02f, so the value carries the rounding of
    // repeated float addition.
    const float finalSpeed = [] {
        float s = 0.7f;
        for (int i = 0; i < 16; ++i) s += 0.02f;
        return s;
    }();
    // A plain mover on a 3D body also drifts along z and takes a fixed turn; the spinning one does
    // neither. Without a body the object stays where it is.
    const Case cases[] = {
        {"2D body at the start speed", Body::TwoD, false, 0.7f, {0, -7, 0}, Quaternion::identity()},
        {"2D body at the final speed", Body::TwoD, false, finalSpeed, {0, -10.0f * finalSpeed, 0}, Quaternion::identity()},
        {"3D body, plain mover", Body::ThreeD, false, 0.7f, {0, -7, 3.3f}, Quaternion::Euler(33, 3333, 0)},
        {"3D body, spinning mover", Body::ThreeD, true, 0.7f, {0, -7, 0}, Quaternion::identity()},
        {"no body", Body::None, false, 0.7f, {0, 0, 0}, Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the first frame, in which the mover reads it to launch.
        AppSettings::ObjectsSpeed = c.objectsSpeed;
        engine::HeadlessRunner run;
        run.engine().RegisterScene("Test", [&](Scene& s) {
            s.physics2D().setGravity({0, 0});
            GameObject& block = s.CreateObject("Block");
            block.transform().setPosition({5, 10, 0});
            if (c.body == Body::TwoD) {
                block.AddComponent<engine::Rigidbody2D>().setGravityScale(0);
                block.AddComponent<engine::BoxCollider2D>();
            } else if (c.body == Body::ThreeD) {
                block.AddComponent<engine::Rigidbody3D>();
            }
            // Both branches yield an lvalue of the base type Mover, so the rest of the setup is
            // shared.
            Mover& mover = c.spinning ? block.AddComponent<Mover3D>() : block.AddComponent<Mover>();
            // Set after the component is added but before the first frame, so the launch already
            // sees it.
            mover.Speed = 4;
        });
        run.Load("Test");
        run.Frame();
        GameObject& block = *run.scene().Find("Block");
        if (c.body == Body::TwoD) {
            const auto v = block.GetComponent<engine::Rigidbody2D>()->velocity();
            ExpectNear({v.x, v.y, 0}, c.velocity);
        } else if (c.body == Body::ThreeD) {
            ExpectNear(block.GetComponent<engine::Rigidbody3D>()->velocity, c.velocity);
        }
        const Quaternion afterStart = block.transform().rotation();
        // The spinning mover has already turned a little in its first frame, so it has no fixed
        // starting orientation to compare.
        if (!c.spinning) ExpectSameTurn(afterStart, c.turn);

        // Launched once: a later change of the multiplier leaves it moving as it was.
        const Vector3 start = block.transform().position();
        // If the mover read this again, a speed of 7 would fall to 1.
        AppSettings::ObjectsSpeed = 0.1f;
        run.Seconds(1.0);
        // Over one second the distance equals the velocity in number. The tolerance leaves room
        // for one physics step: at 50 steps a second, 10.2 units per second make 0.204 units a
        // step.
        ExpectNear(block.transform().position() - start, {c.velocity.x, c.velocity.y, c.velocity.z}, 0.25f);
    }
    // Together the two bounds place the final speed just under 10.2, where the rounded sum ends
    // up.
    EXPECT_LT(10.0f * finalSpeed, 10.2f);
    EXPECT_GT(10.0f * finalSpeed, 10.19f);
}

TEST_F(WorldTest, SpinnersTurnByTheirRatesOnEveryFrame) {
    LoadScene([](Scene& s) {
        GameObject& pickUp = s.CreateObject("PickUp");
        pickUp.AddComponent<engine::Rigidbody3D>();
        pickUp.AddComponent<Mover3D>().Speed = 4;
        auto& spinner = s.CreateObject("Spinner").AddComponent<twinfall::Rotation3D>();
        spinner.RotationSpeedZ = 3;
        spinner.RotationSpeedX = 2;
    });
    runner.Frames(10);  // the first frame starts them and already turns them
    // Ten frames make ten degrees, so a pick-up turns by one degree about z in each.
    ExpectSameTurn(Object("PickUp").transform().rotation(), Quaternion::AngleAxis(10, {0, 0, 1}));
    Quaternion expected = Quaternion::identity();
    // Multiplies frame by frame, because turns about two axes do not simply add up: ten times
    // Euler(2, 0, 3) is not Euler(20, 0, 30).
    for (int i = 0; i < 10; ++i) expected = expected * Quaternion::Euler(2, 0, 3);
    ExpectSameTurn(Object("Spinner").transform().rotation(), expected);

    // Per frame, not per second of game time: frames keep turning it while time stands still.
    runner.services().time.timeScale = 0.0f;
    runner.Frames(5);
    ExpectSameTurn(Object("PickUp").transform().rotation(), Quaternion::AngleAxis(15, {0, 0, 1}));
}

TEST_F(WorldTest, OscillatorsCircleAnEllipseAroundWhereTheyStarted) {
    // The speed and the starting angle are drawn at random; several fixed seeds try different
    // draws and keep a failure repeatable.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        engine::HeadlessOptions options;
        options.seed = seed;
        engine::HeadlessRunner run(options);
        run.engine().RegisterScene("Test", [](Scene& s) {
            GameObject& star = s.CreateObject("Star");
            star.transform().setLocalPosition({3, 4, 2});
            star.AddComponent<twinfall::Oscillator>();
        });
        run.Load("Test");
        run.Frame();
        GameObject& star = *run.scene().Find("Star");
        const auto& o = *star.GetComponent<twinfall::Oscillator>();
        EXPECT_EQ(o.width(), 0.5f);
        EXPECT_EQ(o.height(), 1.0f);
        EXPECT_GE(o.speed(), 0.2f);
        EXPECT_LE(o.speed(), 0.5f);
        ExpectNear(o.centre(), {3, 4, 2});
        // The first frame adds one step to a whole-number starting angle of 0 to 29.
        const float start = o.timeCounter() - o.speed() / 60.0f;
        EXPECT_NEAR(start, std::round(start), 1e-4f);
        EXPECT_GE(std::round(start), 0.0f);
        EXPECT_LE(std::round(start), 29.0f);

        for (int i = 0; i < 4; ++i) {
            run.Seconds(1.7);
            const Vector3 p = star.transform().localPosition();
            // Divides each offset by its half-axis, so a point on the ellipse gives a sum of
            // squares of 1. At (3.5, 4), for example, dx is 1 and dy is 0.
            const float dx = (p.x - 3) / 0.5f, dy = (p.y - 4) / 1.0f;
            EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-4f);
            // Compared exactly, since the movement must leave z untouched and not merely close.
            EXPECT_EQ(p.z, 2.0f);
        }
        // Frozen time: it stands still.
        const Vector3 before = star.transform().localPosition();
        run.services().time.timeScale = 0.0f;
        run.Seconds(2.0);
        EXPECT_EQ(star.transform().localPosition(), before);
    }
}

TEST_F(WorldTest, ScrollMovesTheTextureWithScaledTime) {
    LoadScene([](Scene& s) {
        GameObject& tile = s.CreateObject("Tile");
        tile.AddComponent<engine::Renderer>().shape = engine::Shape::Quad;
        tile.AddComponent<twinfall::Scroll>().Speed = 0.1f;
    });
    runner.Seconds(30.0);
    const auto offset = Object("Tile").GetComponent<engine::Renderer>()->material.mainTextureOffset;
    EXPECT_EQ(offset.x, 0.0f);
    // 30 seconds at 0.1 a second make 3.0; the offset goes on growing and is not wrapped back at
    // 1.
    EXPECT_NEAR(offset.y, 3.0f, 1e-3f);
}

TEST_F(WorldTest, AnAnimatedEffectGoesWhenItsAnimationAndDelayAreOver) {
    LoadScene([](Scene& s) {
        GameObject& burst = s.CreateObject("Burst");
        burst.AddComponent<twinfall::AnimationAutoDestroy>().delay = 0.5f;
        // The first state's 0.8 s and the delay of 0.5 s make 1.3 s. If the second state counted,
        // the burst would stay for at least 5.5 s.
        burst.AddComponent<engine::Animator>().states = {{"Burst", 0.8f}, {"Other", 5.0f}};
    });
    runner.Frame();  // its first frame: 1.3 s from now
    runner.Seconds(1.25);
    EXPECT_NE(runner.Find("Burst"), nullptr);
    // Brings the time to 1.35 s, just past the limit, after 1.25 s was still short of it.
    runner.Seconds(0.1);
    EXPECT_EQ(runner.Find("Burst"), nullptr);
}

TEST_F(WorldTest, WhateverLeavesTheBoundaryIsLoggedByNameAndDestroyed) {
    engine::LogCapture log;
    LoadScene([](Scene& s) {
        GameObject& boundary = s.CreateObject("Boundary");
        boundary.transform().setPosition({0, 0, 0});
        // The 2D and 3D physics do not see each other's colliders, so the boundary needs one of
        // each. Both reach 5 units from the centre.
        boundary.AddComponent<engine::BoxCollider2D>().size = {10, 10};
        boundary.AddComponent<engine::BoxCollider3D>().size = {10, 10, 10};
        boundary.AddComponent<twinfall::BoundaryDestroy>();

        GameObject& block = s.CreateObject("Block");  // no mover, no tag of interest: still removed
        block.transform().setPosition({0, 3, 0});
        block.AddComponent<engine::Rigidbody2D>().setGravityScale(0);
        block.AddComponent<engine::BoxCollider2D>();
        GameObject& spark = s.CreateObject("Spark");
        spark.transform().setPosition({0, -3, 0});
        spark.AddComponent<engine::Rigidbody3D>().velocity = {0, -5, 0};
        spark.AddComponent<engine::SphereCollider3D>();
        GameObject& kept = s.CreateObject("Kept");
        kept.AddComponent<engine::Rigidbody2D>().setGravityScale(0);
        kept.AddComponent<engine::BoxCollider2D>();
    });
    // Lets the physics register Block inside the area before it is sent off, since leaving
    // presupposes having been in.
    runner.Frames(3);
    Object("Block").GetComponent<engine::Rigidbody2D>()->setVelocity({0, 5});
    runner.Seconds(2.0);
    EXPECT_EQ(runner.Find("Block"), nullptr);
    EXPECT_EQ(runner.Find("Spark"), nullptr);
    EXPECT_EQ(log.Count("Block 2D BOUNDARY"), 1);
    EXPECT_EQ(log.Count("Spark 3D BOUNDARY"), 1);

    // An object removed inside the area did not leave it: no line.
    runner.scene().Destroy(Object("Kept"));
    runner.Frames(3);
    // Counts all captured lines, so the two from above must still be the only ones.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(WorldTest, AWatcherWithoutARunControllerSaysSoAndIgnoresTheLastBlock) {
    engine::LogCapture log;
    LoadScene([](Scene& s) {
        GameObject& watcher = s.CreateObject("Watcher");
        // The area reaches from -0.5 to 0.5 in height. The block, centred at 0.5 and 0.5 high,
        // starts out overlapping it and falls through.
        watcher.AddComponent<engine::BoxCollider2D>().size = {10, 1};
        watcher.AddComponent<twinfall::LastLevelBlockWatcher>();
        GameObject& block = s.CreateObject("Block");
        block.transform().setPosition({0, 0.5f, 0});
        block.AddComponent<engine::Rigidbody2D>().setGravityScale(0);
        block.AddComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
        Mover& mover = block.AddComponent<Mover>();
        mover.Speed = 4;
        mover.IsLastPlatform = true;
    });
    runner.Seconds(1.0);  // the block has left the watcher's area
    // An assertion that stops the test, because the next line reads the first entry of the log.
    ASSERT_EQ(log.Count("Cannot find 'GameController' script"), 1);
    EXPECT_TRUE(log.lines()[0].error);
    // With its centre below -1 the block's top edge is under -0.75, clear of the area's lower edge
    // at -0.5, so it really has left.
    EXPECT_LT(Object("Block").transform().position().y, -1.0f);
}

}  // namespace
}  // namespace twinfalltest
