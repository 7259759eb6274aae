/*
 * Drives whole scenes headlessly and checks what the physics reports: who enters, stays in and
 * leaves whose shape, in which order, and where bodies end up. Each scene test builds its objects
 * in a callback given to LoadTestScene, advances a runner by frames or seconds, then reads the log
 * that TriggerLog components filled or looks bodies up by name. The expected numbers rest on a
 * fixed step of 0.02 s. Later tests run bodies that may glide beside twins kept on Box2D's solver
 * and demand equal results, so the solver serves as the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"

using namespace engine;
using enginetest::LoadTestScene;

namespace {

/// Records the trigger callbacks its object receives, as "enter:Other" and so on.
class TriggerLog : public ComponentOf<TriggerLog> {
public:
    // The vector has to outlive every step of the scene, as only its address is kept. While this
    // is null, callbacks are dropped.
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter2D(Collider2D& o) override { Add("enter", o); }
    void OnTriggerStay2D(Collider2D& o) override { Add("stay", o); }
    void OnTriggerExit2D(Collider2D& o) override { Add("exit", o); }
    void OnTriggerEnter(Collider3D& o) override { Add("enter3d", o); }
    void OnTriggerExit(Collider3D& o) override { Add("exit3d", o); }

private:
    void Add(const char* what, Component& other) {
        // The receiver's name goes first, so a line reads "Area enter:Block". Names are looked up
        // when the callback comes, so copies renamed right after Instantiate are logged under
        // their new names.
        if (out) out->push_back(gameObject().name() + " " + what + ":" + other.gameObject().name());
    }
};

// Compares whole lines, so counting "A enter:B" does not pick up "Area enter:B". The cast gives a
// signed result that compares with plain int literals without a sign mismatch.
int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

/// Launches its body at the start of its first frame, as block movers do.
class Launch : public ComponentOf<Launch> {
public:
    Vector2 velocity;
    // Needs a Rigidbody2D on the same object, since the result of GetComponent is used unchecked.
    // Because the launch waits for Start, a block's travel is counted from its first frame.
    void Start() override { GetComponent<Rigidbody2D>()->setVelocity(velocity); }
};

// Builds a 1 x 1 box that floats: gravity is scaled to 0, so it holds its launch velocity until
// something else acts on it. Colliders here act as triggers unless isTrigger is cleared, so blocks
// pass through each other and only report it. The object is returned so that callers can add a
// TriggerLog or change its size, layer or turn.
GameObject& MakeBlock(Scene& s, const std::string& name, Vector3 at, Vector2 velocity) {
    GameObject& o = s.CreateObject(name);
    o.transform().setPosition(at);
    auto& body = o.AddComponent<Rigidbody2D>();
    body.setGravityScale(0);
    o.AddComponent<BoxCollider2D>().size = {1, 1};
    o.AddComponent<Launch>().velocity = velocity;
    return o;
}

// GoogleTest makes a new fixture for each test, so the log starts empty. Tests that loop over
// several cases create their own runner per case, and clear this log if they use it.
class PhysicsTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    std::vector<std::string> log;
};

TEST_F(PhysicsTest, AMovingSensorBodyEntersStaysInAndLeavesAStaticArea) {
    LoadTestScene(runner, [&](Scene& s) {
        GameObject& area = s.CreateObject("Area");
        area.transform().setPosition({0, 0, 0});
        area.AddComponent<BoxCollider2D>().size = {4, 2};
        area.AddComponent<TriggerLog>().out = &log;
        MakeBlock(s, "Block", {0, 5, 0}, {0, -5});  // reaches the area after ~0.7 s, crosses it in 0.6 s
    });
    runner.Seconds(3.0);
    EXPECT_EQ(Count(log, "Area enter:Block"), 1);
    EXPECT_EQ(Count(log, "Area exit:Block"), 1);
    const int stays = Count(log, "Area stay:Block");
    EXPECT_GE(stays, 25);  // (1 m block + 2 m area) / 5 m/s = 0.6 s = 30 steps, less the edges
    EXPECT_LE(stays, 31);
    // The block keeps its velocity: nothing here collides physically.
    Rigidbody2D* body = runner.Find("Block")->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(body->velocity().y, -5.0f);
    // The launch costs one frame, hence 3 s less 1/60 s, which puts the block near -9.92. The
    // tolerance of 0.11 is just over the 5 * 0.02 = 0.1 m it covers in a step, so being one step
    // out is accepted.
    EXPECT_NEAR(runner.Find("Block")->transform().position().y, 5.0f - 5.0f * (3.0f - 1.0f / 60.0f), 0.11f);
}

TEST_F(PhysicsTest, TwoMovingSensorsSeeEachOtherAndCallbacksComeInCreationOrder) {
    // The two close at 10 m/s over a gap of 5 m between their facing edges, so they touch after
    // about 0.5 s and are apart again 0.2 s later; the 2 s run covers both.
    LoadTestScene(runner, [&](Scene& s) {
        MakeBlock(s, "Up", {0, -3, 0}, {0, 5}).AddComponent<TriggerLog>().out = &log;
        MakeBlock(s, "Down", {0, 3, 0}, {0, -5}).AddComponent<TriggerLog>().out = &log;
    });
    runner.Seconds(2.0);
    const std::vector<std::string> expected{"Up enter:Down", "Down enter:Up"};
    // Asserted first because the range below would run past the end of a shorter log. Only the
    // first two lines are compared, since stay lines follow until the blocks part. Up was made
    // first, so it hears of the meeting first.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2), expected);
    EXPECT_EQ(Count(log, "Up exit:Down"), 1);
    EXPECT_EQ(Count(log, "Down exit:Up"), 1);
}

TEST_F(PhysicsTest, DestroyingAColliderInsideAnAreaEndsItsContactSilently) {
    LoadTestScene(runner, [&](Scene& s) {
        GameObject& area = s.CreateObject("Area");
        area.AddComponent<BoxCollider2D>().size = {10, 10};
        area.AddComponent<TriggerLog>().out = &log;
        MakeBlock(s, "Gem", {0, 0, 0}, {0, 0});
        MakeBlock(s, "Tile", {1, 0, 0}, {0, 0});
    });
    // Contacts must exist before they can be ended, so a few steps run first. Then one object goes
    // as a whole while the other loses only its collider, and both ways must end the contact
    // without an exit callback.
    runner.Seconds(0.1);
    ASSERT_EQ(Count(log, "Area enter:Gem"), 1);
    runner.scene().Destroy(*runner.Find("Gem"));
    runner.scene().Destroy(*runner.Find("Tile")->GetComponent<BoxCollider2D>());
    runner.Seconds(0.1);
    EXPECT_EQ(Count(log, "Area exit:Gem"), 0) << "a gem taken inside the area has not left it";
    EXPECT_EQ(Count(log, "Area exit:Tile"), 0);
    EXPECT_EQ(Count(log, "Area stay:Tile"), Count(log, "Area stay:Gem")) << "and neither is seen again";
}

/// Takes whatever it meets, as a figure takes a pick-up: the shape goes, the object stays.
class Taker : public ComponentOf<Taker> {
public:
    // Has to be set before the first contact, as it is dereferenced without a check.
    int* taken = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override {
        ++*taken;
        // The destroyed collider must drop out of the remaining pairs of the step under way, or
        // the second Taker would count it too.
        scene().Destroy(other);
    }
};

TEST_F(PhysicsTest, AShapeTakenByOneColliderIsNotMetByAnotherInTheSameStep) {
    int taken = 0;
    LoadTestScene(runner, [&](Scene& s) {
        for (const char* name : {"Angel", "Demon"}) {
            GameObject& f = s.CreateObject(name);
            // Neither figure has a body, so the two overlapping circles do not meet each other;
            // otherwise they would take one another and the count would no longer be about Live.
            f.AddComponent<CircleCollider2D>().radius = 1.0f;
            f.AddComponent<Taker>().taken = &taken;
        }
        MakeBlock(s, "Live", {0, 0, 0}, {0, 0});
    });
    runner.Seconds(0.2);
    EXPECT_EQ(taken, 1);
}

TEST_F(PhysicsTest, ABodyAndAColliderLeavingInTheSameFrameOrWithTheSceneLeaveNoStaleFixture) {
    LoadTestScene(runner, [&](Scene& s) {
        for (const char* name : {"A", "B"}) MakeBlock(s, name, {0, 0, 0}, {0, 0});
    });
    runner.Seconds(0.1);
    // The collider is on its way out when its object follows in the same frame...
    GameObject* a = runner.Find("A");
    runner.scene().Destroy(*a->GetComponent<BoxCollider2D>());
    runner.scene().Destroy(*a);
    // Runs the frame in which both removals are carried out; the fixture must be released once
    // although two of them cover it.
    runner.Frame();
    // ...or when the scene itself goes (Box2D asserts on a fixture destroyed twice).
    runner.scene().Destroy(*runner.Find("B")->GetComponent<BoxCollider2D>());
    // No frame runs between the Destroy and this load, so the removal is still pending when the
    // scene goes. Loading builds the scene anew, which is why there is a B again afterwards.
    EXPECT_TRUE(runner.Load("Test"));
    runner.Seconds(0.1);
    EXPECT_NE(runner.Find("B"), nullptr);
}

TEST_F(PhysicsTest, HidingAnObjectEndsItsContacts) {
    LoadTestScene(runner, [&](Scene& s) {
        GameObject& area = s.CreateObject("Area");
        area.AddComponent<BoxCollider2D>().size = {10, 10};
        area.AddComponent<TriggerLog>().out = &log;
        MakeBlock(s, "Gem", {0, 0, 0}, {0, 0});
    });
    runner.Seconds(0.1);
    // Hiding counts as leaving: the area gets an exit callback, whereas destroying the gem would
    // end the contact in silence.
    runner.Find("Gem")->SetActive(false);
    runner.Seconds(0.1);
    EXPECT_EQ(Count(log, "Area exit:Gem"), 1);
}

TEST_F(PhysicsTest, ForceActsOverOneStepAndImpulseAtOnceBothDividedByMass) {
    LoadTestScene(runner, [](Scene& s) {
        for (const char* name : {"F", "I"}) {
            GameObject& o = s.CreateObject(name);
            auto& b = o.AddComponent<Rigidbody2D>();
            b.setGravityScale(0);
            b.setMass(2.0f);
            o.AddComponent<CircleCollider2D>();
        }
    });
    runner.Frame();
    runner.Frames(3);  // make sure every body exists
    auto* f = runner.Find("F")->GetComponent<Rigidbody2D>();
    auto* i = runner.Find("I")->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(f->mass(), 2.0f);
    // The force gives 100 * 0.02 / 2 = 1 m/s once a step has run, while the impulse gives 100 / 2
    // = 50 m/s within the call. Three frames may hold more than one step, yet the result stays 1
    // because the first step uses the force up.
    f->AddForce({100, 0});
    i->AddForce({100, 0}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(i->velocity().x, 50.0f);
    EXPECT_FLOAT_EQ(f->velocity().x, 0.0f) << "a force acts during the next step";
    runner.Frames(3);  // at least one step
    EXPECT_FLOAT_EQ(f->velocity().x, 100.0f * 0.02f / 2.0f);
}

TEST_F(PhysicsTest, GravityScaleAndFreezeConstraints) {
    LoadTestScene(runner, [](Scene& s) {
        // Gravity points along x, so the pull shows in one coordinate. Over 0.5 s it moves a body
        // 0.5 * 20 * 0.25 = 2.5 m, which puts Angel near 7.5 and Demon near 2.5, well past the
        // limits of 6 and 4.
        s.physics2D().setGravity({20, 0});
        for (auto [name, g] : {std::pair{"Angel", 1.0f}, std::pair{"Demon", -1.0f}, std::pair{"Frozen", 1.0f}}) {
            GameObject& o = s.CreateObject(name);
            o.transform().setPosition({5, 3.5f, 0});
            auto& b = o.AddComponent<Rigidbody2D>();
            b.setGravityScale(g);
            b.setConstraints(RigidbodyConstraints2D::FreezeRotation);
            o.AddComponent<CircleCollider2D>().radius = 0.4f;
        }
    });
    runner.Frame();
    // Applied after the first frame rather than while the scene is built. The position is later
    // compared with the start value itself, which works because that frame's 1/60 s is shorter
    // than a 0.02 s step, so gravity has not moved the body yet.
    runner.Find("Frozen")->GetComponent<Rigidbody2D>()->setConstraints(RigidbodyConstraints2D::FreezeAll);
    runner.Seconds(0.5);
    EXPECT_GT(runner.Find("Angel")->transform().position().x, 6.0f);
    EXPECT_LT(runner.Find("Demon")->transform().position().x, 4.0f);
    EXPECT_FLOAT_EQ(runner.Find("Frozen")->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(runner.Find("Frozen")->GetComponent<Rigidbody2D>()->velocity().x, 0.0f);
}

TEST_F(PhysicsTest, SettingATransformMovesItsBodyAtOnce) {
    LoadTestScene(runner, [](Scene& s) { MakeBlock(s, "A", {0, 0, 0}, {0, 0}); });
    runner.Frame();
    GameObject* a = runner.Find("A");
    // The body is read before another frame runs, so the transform must hand the new x and y over
    // during the call itself. The two frames afterwards give the physics a chance to write its
    // position back.
    a->transform().setPosition({3, 4, -1});
    auto* body = a->GetComponent<Rigidbody2D>();
    EXPECT_EQ(body->position(), Vector2(3, 4));
    runner.Frames(2);
    EXPECT_EQ(a->transform().position(), Vector3(3, 4, -1)) << "z is kept through the physics write-back";
}

TEST_F(PhysicsTest, CopiesOfAnOutlineTemplateCollideAlongTheirOwnControlPoints) {
    LoadTestScene(runner, [&](Scene& s) {
        GameObject& t = s.CreateTemplate("Triangle");
        auto& body = t.AddComponent<Rigidbody2D>();
        body.setGravityScale(0);
        // Three equal points enclose nothing; they give SetPosition three slots to overwrite by
        // index once the scene is loaded.
        t.AddComponent<Outline>().points = {{0, 0}, {0, 0}, {0, 0}};
        t.AddComponent<OutlineCollider2D>();
        t.AddComponent<TriggerLog>().out = &log;
        // Probes: one inside the right triangle with its right angle at the top-left corner,
        // one in the empty lower-right half of the same box.
        for (auto [name, at] : {std::pair{"Inside", Vector3{-0.5f, 0.5f, 0}}, std::pair{"Outside", Vector3{0.7f, -0.7f, 0}}}) {
            GameObject& p = s.CreateObject(name);
            p.transform().setPosition(at);
            p.AddComponent<CircleCollider2D>().radius = 0.05f;
        }
    });
    // The template was the first object made, so it stands at the front of the list.
    GameObject& t = *runner.scene().objects().front();
    auto* outline = t.GetComponent<Outline>();
    // The triangle (-1, -1), (-1, 1), (1, 1) covers the half of its box where y is above x: 0.5 >
    // -0.5 puts Inside in it, and -0.7 < 0.7 leaves Outside out.
    outline->SetPosition(0, {-1, -1});
    outline->SetPosition(1, {-1, 1});
    outline->SetPosition(2, {1, 1});
    runner.scene().Instantiate(t, {0, 0, 0}, Quaternion::identity());
    outline->SetPosition(2, {5, 5});  // a later change of the template leaves the copy alone
    runner.Seconds(0.1);
    // The reshaped template would contain Inside as well and shares its name with the copy, so a
    // count of one also shows that the template itself takes no part.
    EXPECT_EQ(Count(log, "Triangle enter:Inside"), 1);
    EXPECT_EQ(Count(log, "Triangle enter:Outside"), 0);
}

TEST_F(PhysicsTest, ShapesOnLayersThatIgnoreEachOtherNeverMeetTheRestStillDo) {
    LoadTestScene(runner, [&](Scene& s) {
        // Layer 1 ignores itself, so A and B must not meet although they overlap by half, while
        // the area on layer 0 still sees both.
        s.physics2D().IgnoreLayerCollision(1, 1);
        GameObject& area = s.CreateObject("Area");
        area.AddComponent<BoxCollider2D>().size = {10, 10};
        area.AddComponent<TriggerLog>().out = &log;
        GameObject& block = s.CreateTemplate("Block");
        block.setLayer(1);
        block.AddComponent<Rigidbody2D>().setGravityScale(0);
        block.AddComponent<BoxCollider2D>().size = {1, 1};
        block.AddComponent<TriggerLog>().out = &log;
        s.Instantiate(block, {0, 0, 0}, Quaternion::identity()).setName("A");
        s.Instantiate(block, {0.5f, 0, 0}, Quaternion::identity()).setName("B");
    });
    runner.Seconds(0.1);
    EXPECT_EQ(runner.Find("B")->layer(), 1) << "a copy keeps its template's layer";
    EXPECT_EQ(Count(log, "Area enter:A"), 1);
    EXPECT_EQ(Count(log, "Area enter:B"), 1);
    EXPECT_EQ(Count(log, "A enter:B"), 0);

    // The table can change while shapes overlap: they meet from the next step, and part again.
    runner.scene().physics2D().IgnoreLayerCollision(1, 1, false);
    runner.Seconds(0.1);
    EXPECT_EQ(Count(log, "A enter:B"), 1);
    // The pair is parted by putting B on a layer that A's layer ignores, without moving it, and
    // this kind of parting does report an exit.
    runner.scene().physics2D().IgnoreLayerCollision(1, 2);
    runner.Find("B")->setLayer(2);
    runner.Seconds(0.1);
    EXPECT_EQ(Count(log, "A exit:B"), 1);
    EXPECT_EQ(Count(log, "Area exit:B"), 0) << "layers 0 and 2 still meet";
    // The table was set as (1, 2) and is asked as (2, 1), since the order of the two layers must
    // not matter.
    EXPECT_TRUE(runner.scene().physics2D().GetIgnoreLayerCollision(2, 1));
    EXPECT_FALSE(runner.scene().physics2D().GetIgnoreLayerCollision(0, 2));
}

TEST_F(PhysicsTest, AStillBoxAreaMeetsExactlyTheShapesThatTouchItOnDynamicBodies) {
    struct Case {
        const char* name;
        Vector3 at;
        float radius;
        // Has no effect when `body` is false.
        BodyType2D type;
        bool body;
        int layer;
        float areaTurn;  // degrees
        bool meets;
    };
    // The area spans -1 to 1 on both axes. Off the corner, the centre at (1.4, 1.4) is 0.4 * 1.414
    // = 0.57 from the corner at (1, 1), more than the radius of 0.5, though the bounding boxes
    // overlap from 0.9 on. Turned by 45 degrees, the box's corners reach 1.414 along the axes,
    // which takes in (1.2, 0), but its sides stand 1 from the centre along the diagonals, where
    // (0.9, 0.9) lies at 1.27.
    const Case cases[] = {
        {"wholly inside", {0.2f, -0.3f, 0}, 0.3f, BodyType2D::Dynamic, true, 0, 0, true},
        {"across an edge", {1.2f, 0, 0}, 0.5f, BodyType2D::Dynamic, true, 0, 0, true},
        {"off a corner, inside its bounding box", {1.4f, 1.4f, 0}, 0.5f, BodyType2D::Dynamic, true, 0, 0, false},
        {"on a kinematic body", {0, 0, 0}, 0.3f, BodyType2D::Kinematic, true, 0, 0, false},
        {"with no body", {0, 0, 0}, 0.3f, BodyType2D::Dynamic, false, 0, 0, false},
        {"on a layer the area ignores", {0, 0, 0}, 0.3f, BodyType2D::Dynamic, true, 3, 0, false},
        {"inside the unturned box only", {0.9f, 0.9f, 0}, 0.1f, BodyType2D::Dynamic, true, 0, 45, false},
        {"inside the turned box", {1.2f, 0, 0}, 0.1f, BodyType2D::Dynamic, true, 0, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        HeadlessRunner run;
        LoadTestScene(run, [&](Scene& s) {
            s.physics2D().IgnoreLayerCollision(0, 3);
            GameObject& area = s.CreateObject("Area");
            area.transform().setRotation(Quaternion::Euler(0, 0, c.areaTurn));
            area.AddComponent<BoxCollider2D>().size = {2, 2};
            area.AddComponent<TriggerLog>().out = &log;
            GameObject& shape = s.CreateObject("Shape");
            shape.setLayer(c.layer);
            shape.transform().setPosition(c.at);
            // A shape without a body is as static as the area, and a pair with no dynamic body on
            // either side gets no contact; the kinematic case expects none for the same reason.
            if (c.body) {
                auto& body = shape.AddComponent<Rigidbody2D>();
                body.setBodyType(c.type);
                body.setGravityScale(0);
            }
            shape.AddComponent<CircleCollider2D>().radius = c.radius;
        });
        run.Seconds(0.1);
        EXPECT_EQ(Count(log, "Area enter:Shape"), c.meets ? 1 : 0);
        EXPECT_EQ(Count(log, "Area stay:Shape") > 0, c.meets);
    }
}

TEST_F(PhysicsTest, ATurningBodyTurnsItsObjectAndAStillOneKeepsTheTurnItWasGiven) {
    LoadTestScene(runner, [](Scene& s) {
        MakeBlock(s, "Spinner", {0, 0, 0}, {0, 0});
        GameObject& still = MakeBlock(s, "Still", {3, 0, 0}, {1, 0});
        // A 2D body knows only the turn about z, so the tilt of 30 about x survives only if the
        // rotation of a body that does not turn is left unwritten. The block drifts at 1 m/s, so
        // its position is being written back all the while.
        still.transform().setRotation(Quaternion::Euler(30, 0, 45));
    });
    runner.Frame();
    runner.Find("Spinner")->GetComponent<Rigidbody2D>()->setAngularVelocity(90);
    runner.Seconds(1.0);
    // 90 degrees a second for 1 s gives 90; the tolerance of 2 covers one step more or less, at 90
    // * 0.02 = 1.8 degrees.
    EXPECT_NEAR(runner.Find("Spinner")->transform().eulerAngles().z, 90.0f, 2.0f);
    const Vector3 e = runner.Find("Still")->transform().eulerAngles();
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.z, 45.0f, 1e-3f);
    EXPECT_GT(runner.Find("Still")->transform().position().x, 3.9f) << "while it moves";
}

TEST_F(PhysicsTest, A3DPickUpMovesAtItsVelocityAndMeetsASphere) {
    std::vector<std::string>* out = &log;
    LoadTestScene(runner, [out](Scene& s) {
        GameObject& live = s.CreateObject("Live");
        live.transform().setPosition({0, 5, 0});
        // This turn carries y onto z. If the velocity were taken along the object's own axes, Live
        // would move along z and its y would stay at 5, so the last check shows that it follows
        // the world's axes. The cube fills the same space after this turn, so its extent does not
        // change.
        live.transform().setRotation(Quaternion::AngleAxis(120, {1, 1, 1}));
        live.AddComponent<Rigidbody3D>().velocity = {0, -5, 0};
        live.AddComponent<BoxCollider3D>().size = {1, 1, 1};
        GameObject& figure = s.CreateObject("Angel");
        figure.AddComponent<SphereCollider3D>().radius = 0.4f;
        figure.AddComponent<TriggerLog>().out = out;
    });
    runner.Seconds(3.0);
    EXPECT_EQ(Count(log, "Angel enter3d:Live"), 1);
    EXPECT_EQ(Count(log, "Angel exit3d:Live"), 1);
    // 2.98 is 3 s less one step of 0.02 s, which gives -9.9; the tolerance of 0.2 allows two steps
    // of 0.1 m.
    EXPECT_NEAR(runner.Find("Live")->transform().position().y, 5.0f - 5.0f * 2.98f, 0.2f);
}

TEST(OverlapTest, BoxesAndSpheres) {
    using S = Collider3D::Shape;
    // The values are, in order, sphere or box, centre, half extents, radius and rotation, so this
    // is a cube of side 1 that ends at 0.5 on each axis.
    S unit{false, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, Quaternion::identity()};
    S turned = unit;
    turned.center = {1.1f, 0, 0};
    turned.rotation = Quaternion::Euler(0, 0, 45);  // its corner reaches 0.707 towards the first box
    S sphere{true, {0, 1.0f, 0}, {}, 0.6f, Quaternion::identity()};  // 0.5 above the box's top
    S far = sphere;
    far.center = {0, 2, 0};
    // Turned, the second box reaches back to 1.1 - 0.707 = 0.393, inside the first one's 0.5.
    // Unturned and at 1.2, it begins at 0.7 and leaves a gap of 0.2.
    EXPECT_TRUE(Overlaps(unit, turned));
    turned.rotation = Quaternion::identity();
    turned.center = {1.2f, 0, 0};
    EXPECT_FALSE(Overlaps(unit, turned));
    // The radius of 0.6 spans the 0.5 down to the box's top, but from y = 2 that distance is 1.5.
    // The two spheres are 1 apart, less than 0.6 + 0.6.
    EXPECT_TRUE(Overlaps(unit, sphere));
    EXPECT_FALSE(Overlaps(unit, far));
    EXPECT_TRUE(Overlaps(sphere, far));
}

}  // namespace

namespace {

/// Swings a figure as a player would: a push across now and then, a hold, a lean that follows
/// the velocity, and the figure put back at the field's edge when it passes it.
class Swing : public ComponentOf<Swing> {
public:
    // Counts from 1, since it is raised before the schedule is read. The pushes overlap at times:
    // at step 42 both the push (42 % 37 = 5) and the hold (42 % 53 = 42) apply, so two forces must
    // add up within one step.
    int steps = 0;
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody2D>();
        ++steps;
        if (steps % 37 == 5) body->AddForce({-60.0f, 0});
        if (steps % 53 > 40) body->AddForce({-5.0f, 0});
        if (steps % 71 == 9) body->AddForce({0.4f, 0}, ForceMode2D::Impulse);
        // Only the position is put back; the velocity stays, so the figure can be past the edge
        // again after the next step.
        if (body->position().x > 2.4f) body->setPosition({2.4f, body->position().y});
        if (body->position().x < -2.4f) body->setPosition({-2.4f, body->position().y});
        // One push of 60 on a mass of 1 changes the speed by 60 * 0.02 = 1.2 m/s, which is a lean
        // of about 2 degrees. The body's rotation is frozen, so the turn comes from the transform
        // alone and has to reach the body from there.
        transform().setEulerAngles({0, 0, body->velocity().x * 1.7f});
        // Pushes go on after the freeze, for example at step 153, and must no longer move the
        // figure.
        if (steps == 120) body->setConstraints(RigidbodyConstraints2D::FreezeAll);
    }
};

/// One set of blocks of every shape (some off their centres) falling and drifting through an area
/// and past a figure that swings across them, on its own layer. `solved`: kept on Box2D's solver.
void MakeBlockSet(Scene& s, const std::string& set, int layer, bool solved, std::vector<std::string>& log) {
    struct Kind {
        const char* name;
        Vector3 at;
        Vector2 velocity;
    };
    // Uneven start points and speeds make the blocks cross the area and one another at different
    // steps. Fast asks for 140 * 0.02 = 2.8 m in a single step.
    const Kind kinds[] = {
        {"Box", {0.37f, 4.1f, 0}, {0.31f, -7.13f}},
        {"Offset", {-1.3f, 5.7f, 0}, {-0.17f, -5.9f}},
        {"Wedge", {1.9f, 6.3f, 0}, {-0.9f, -6.6f}},
        {"Ball", {-0.2f, 7.9f, 0}, {0.05f, -8.4f}},
        {"Fast", {0.6f, 30.0f, 0}, {0.0f, -140.0f}},  // over the largest move of a step
        {"Turned", {-0.9f, 9.2f, 0}, {0.12f, -6.1f}},  // a wedge set at a slant, its centre off its origin
    };
    for (const Kind& k : kinds) {
        GameObject& o = s.CreateObject(set + k.name);
        o.setLayer(layer);
        o.transform().setPosition(k.at);
        // The scale differs between x and y, so both paths must agree on how it bears on shapes,
        // offsets and centres.
        o.transform().setLocalScale({1.3f, 0.7f, 1});
        auto& body = o.AddComponent<Rigidbody2D>();
        body.setGravityScale(0);
        body.allowGlide = !solved;
        // The shape is picked by name, with Box and Fast taking the plain box at the end. As a
        // std::string, the name is compared by its text and not by its address.
        const std::string name = k.name;
        if (name == "Offset") {
            auto& c = o.AddComponent<BoxCollider2D>();
            c.size = {0.9f, 0.45f};
            c.offset = {0.33f, -0.21f};
        } else if (name == "Wedge") {
            o.AddComponent<PolygonCollider2D>().points = {{-0.5f, -0.4f}, {0.6f, -0.3f}, {0.1f, 0.7f}};
        } else if (name == "Turned") {
            o.transform().setEulerAngles({0, 0, 37.0f});
            o.AddComponent<PolygonCollider2D>().points = {{0.1f, -0.4f}, {0.9f, -0.2f}, {0.4f, 0.6f}};
        } else if (name == "Ball") {
            o.AddComponent<CircleCollider2D>().radius = 0.35f;
        } else {
            o.AddComponent<BoxCollider2D>().size = {0.8f, 0.6f};
        }
        o.AddComponent<Launch>().velocity = k.velocity;
        o.AddComponent<TriggerLog>().out = &log;
    }
    GameObject& figure = s.CreateObject(set + "Figure");
    figure.setLayer(layer);
    figure.transform().setPosition({-2.0f, -1.0f, 0});
    figure.transform().setLocalScale({0.7f, 0.7f, 0.7f});
    auto& body = figure.AddComponent<Rigidbody2D>();
    body.allowGlide = !solved;
    // Only x is left free, so no push or pull along y can move the figure, while those of Swing
    // along x still act.
    body.setConstraints(RigidbodyConstraints2D::FreezeRotation | RigidbodyConstraints2D::FreezePositionY);
    body.setMass(1.0f);
    figure.AddComponent<CircleCollider2D>().radius = 0.5f;
    figure.AddComponent<Swing>();
    // A second figure with no mass of its own and some damping, pulled the other way.
    GameObject& other = s.CreateObject(set + "Other");
    other.setLayer(layer);
    other.transform().setPosition({1.5f, 0.5f, 0});
    auto& otherBody = other.AddComponent<Rigidbody2D>();
    otherBody.allowGlide = !solved;
    // With the gravity of (3, -0.5) that the test sets, this scale gives a pull of (-2.1, 0.35).
    otherBody.setGravityScale(-0.7f);
    otherBody.setLinearDamping(0.3f);
    other.AddComponent<CircleCollider2D>().radius = 0.4f;
}

// The name endings of the eight objects MakeBlockSet creates. Both lists have to match, since the
// test uses the result of Find for each name unchecked.
const char* const kSetParts[] = {"Box", "Offset", "Wedge", "Ball", "Fast", "Turned", "Figure", "Other"};

}  // namespace

TEST_F(PhysicsTest, GlidingBodiesMoveAndMeetExactlyAsBox2DSolvesThem) {
    std::vector<std::string> glided, solved;
    LoadTestScene(runner, [&](Scene& s) {
        s.physics2D().setGravity({3, -0.5f});
        // The two sets start at the same points and run through each other. Ignoring layer 1
        // against 2 keeps the twins out of each other's logs, while the area on layer 0 meets
        // both.
        s.physics2D().IgnoreLayerCollision(1, 2);
        GameObject& area = s.CreateObject("Area");
        area.transform().setPosition({0.2f, 0.3f, 0});
        area.AddComponent<BoxCollider2D>().size = {3.1f, 2.3f};
        MakeBlockSet(s, "G", 1, false, glided);
        MakeBlockSet(s, "S", 2, true, solved);
    });
    float leaned = 0.0f;
    // 200 frames of 1/60 s hold about 166 steps, enough to pass the freeze at step 120. The lean
    // is tracked as a maximum because the frozen figure has no velocity and so ends upright.
    for (int frame = 0; frame < 200; ++frame) {
        runner.Frame();
        leaned = std::max(leaned, std::abs(runner.Find("GFigure")->GetComponent<Rigidbody2D>()->rotation()));
        for (const char* k : kSetParts) {
            const Rigidbody2D* g = runner.Find(std::string("G") + k)->GetComponent<Rigidbody2D>();
            const Rigidbody2D* b = runner.Find(std::string("S") + k)->GetComponent<Rigidbody2D>();
            // Floats are compared without a tolerance, because a small difference could grow over
            // the steps and shift a callback. The run stops at the first mismatch, so the message
            // names the frame where the two paths part.
            ASSERT_EQ(g->position().x, b->position().x) << k << " at frame " << frame;
            ASSERT_EQ(g->position().y, b->position().y) << k << " at frame " << frame;
            ASSERT_EQ(g->velocity().x, b->velocity().x) << k << " at frame " << frame;
            ASSERT_EQ(g->velocity().y, b->velocity().y) << k << " at frame " << frame;
            ASSERT_EQ(g->rotation(), b->rotation()) << k << " at frame " << frame;
            ASSERT_EQ(g->mass(), b->mass()) << k;
        }
    }
    // The gliding figure was pushed, put back at the edge, leaned and frozen during the run; none
    // of that may have moved it to the solver.
    for (const char* k : kSetParts) {
        EXPECT_TRUE(runner.Find(std::string("G") + k)->GetComponent<Rigidbody2D>()->gliding()) << k;
        EXPECT_FALSE(runner.Find(std::string("S") + k)->GetComponent<Rigidbody2D>()->gliding()) << k;
    }
    // Each set saw its area, its figures and its own blocks at the same steps.
    for (std::string& line : solved) {
        // Turns S into G only where a name begins, at the start of the line or after the colon:
        // "SBox enter:SFigure" becomes "GBox enter:GFigure", while "SBox enter:Area" changes in
        // one place.
        for (size_t at = line.find('S'); at != std::string::npos; at = line.find('S', at + 1)) {
            if (at == 0 || line[at - 1] == ':') line[at] = 'G';
        }
    }
    EXPECT_EQ(glided, solved);
    // Two empty logs would be equal as well, so these counts make sure that meetings took place at
    // all. The sums ask for at least one meeting among several pairs, whichever it is.
    EXPECT_GT(Count(glided, "GBox enter:Area"), 0);
    EXPECT_GT(Count(glided, "GBox exit:Area"), 0);
    EXPECT_GT(Count(glided, "GOffset enter:GFigure") + Count(glided, "GWedge enter:GFigure") +
                  Count(glided, "GBall enter:GFigure") + Count(glided, "GBox enter:GFigure"),
              0);
    EXPECT_GT(Count(glided, "GBall enter:GWedge") + Count(glided, "GBox enter:GOffset") +
                  Count(glided, "GWedge enter:GOffset") + Count(glided, "GBox enter:GWedge"),
              0);
    EXPECT_GT(Count(glided, "GTurned enter:Area"), 0);
    EXPECT_GT(leaned, 1.0f);
    EXPECT_EQ(runner.Find("GFigure")->GetComponent<Rigidbody2D>()->velocity().x, 0.0f) << "frozen";
}

TEST_F(PhysicsTest, ABoxCreepingOverAnAreasEdgeMeetsAndLeavesItAtTheStepsBox2DFinds) {
    // Boxes a few hundredths from touching an area's edge (or just touching it and leaving), moving
    // a fiftieth of a skin a step, near the field and far from the origin: the glided set must
    // enter and leave at the very steps of its twin on Box2D's solver.
    struct Creep {
        const char* name;
        Vector2 areaAt;
        Vector2 offset;  // of the box from the area's centre
        Vector2 velocity;
    };
    // The area's half size of 1 and the box's 0.25 put the edges in line at 1.25. Right starts
    // with a gap of 0.024 and closes it by 0.01 * 0.02 = 0.0002 a step. The skins of both
    // polygons, 0.01 each, count as part of the shapes, so contact comes once the gap is down to
    // 0.02, about 20 steps on. Leaving starts at 0.017 and passes 0.02 after about 15. Corner has
    // 0.0165 on each axis, which is 0.0233 along the diagonal.
    const Creep creeps[] = {
        {"Right", {0, 0}, {1.274f, 0.3f}, {-0.01f, 0}},
        {"Top", {0, 0}, {-0.2f, 1.274f}, {0, -0.01f}},
        {"Left", {0, 0}, {-1.274f, -0.6f}, {0.01f, 0}},
        {"Corner", {0, 0}, {1.2665f, -1.2665f}, {-0.007f, 0.007f}},
        {"Leaving", {0, 0}, {0.4f, -1.267f}, {0, -0.01f}},
        {"Far", {40.0f, 25.0f}, {1.275f, 0.1f}, {-0.01f, 0}},
        {"FarLeaving", {40.0f, 25.0f}, {-0.3f, 1.268f}, {0, 0.01f}},
    };
    std::vector<std::string> glided, solved;
    LoadTestScene(runner, [&](Scene& s) {
        s.physics2D().IgnoreLayerCollision(1, 2);
        // The far area brings in rounding: near 40, floats lie about 0.000004 apart, so errors
        // weigh more against the 0.0002 m of a step than they do near the origin.
        for (const Vector2 at : {Vector2{0, 0}, Vector2{40.0f, 25.0f}}) {
            GameObject& area = s.CreateObject(at.x == 0 ? "Area" : "FarArea");
            area.transform().setPosition({at.x, at.y, 0});
            area.AddComponent<BoxCollider2D>().size = {2, 2};
        }
        for (const Creep& c : creeps) {
            for (const bool onSolver : {false, true}) {
                const Vector2 p = c.areaAt + c.offset;
                GameObject& o = MakeBlock(s, std::string(onSolver ? "S" : "G") + c.name, {p.x, p.y, 0}, c.velocity);
                o.setLayer(onSolver ? 2 : 1);
                // Replaces the 1 x 1 that MakeBlock gives; the offsets in the table are worked out
                // for a half size of 0.25.
                o.GetComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
                o.GetComponent<Rigidbody2D>()->allowGlide = !onSolver;
                o.AddComponent<TriggerLog>().out = onSolver ? &solved : &glided;
            }
        }
    });
    for (int frame = 0; frame < 60; ++frame) {
        runner.Frame();
        // The marker pins each callback to its frame. Without it, a set that entered late could
        // still log the same lines in the same order.
        glided.push_back("frame");
        solved.push_back("frame");
    }
    for (const Creep& c : creeps) {
        ASSERT_TRUE(runner.Find(std::string("G") + c.name)->GetComponent<Rigidbody2D>()->gliding()) << c.name;
    }
    for (std::string& line : solved) {
        // Changing the receiver's letter is enough, as the boxes of a set stand too far apart to
        // meet and the partner in each line is an area.
        if (!line.empty() && line[0] == 'S') line[0] = 'G';
    }
    EXPECT_EQ(glided, solved);
    for (const char* name : {"Right", "Top", "Left", "Corner"}) {
        EXPECT_EQ(Count(glided, std::string("G") + name + " enter:Area"), 1) << name;
    }
    EXPECT_EQ(Count(glided, "GFar enter:FarArea"), 1);
    EXPECT_EQ(Count(glided, "GLeaving exit:Area"), 1);
    EXPECT_EQ(Count(glided, "GFarLeaving exit:FarArea"), 1);
}

TEST_F(PhysicsTest, AGlidingBodyThatMustSpinOrCollideIsHandedToBox2DWhereItStandsAndOneTurnedGlidesOn) {
    struct Ask {
        const char* what;
        std::function<void(Rigidbody2D&)> ask;
        bool glides;  // afterwards
        float velocityX;  // one second later
    };
    // The block's mass is its scaled area, 0.5 * 0.5 = 0.25, so a force of 2 over one step gives 2
    // * 0.02 / 0.25 = 0.16 m/s. Once the mass is set to 2, the same force gives 0.02. Gravity of 4
    // along x, switched on by a scale of 1, adds up to 4 m/s in the second that follows.
    const std::vector<Ask> asks{
        {"force", [](Rigidbody2D& b) { b.AddForce({2, 0}); }, true, 2.0f * 0.02f / 0.25f},
        {"impulse", [](Rigidbody2D& b) { b.AddForce({0.5f, 0}, ForceMode2D::Impulse); }, true, 0.5f / 0.25f},
        {"gravity", [](Rigidbody2D& b) { b.setGravityScale(1); }, true, 4.0f},
        {"mass", [](Rigidbody2D& b) { b.setMass(2); b.AddForce({2, 0}); }, true, 2.0f * 0.02f / 2.0f},
        {"spin", [](Rigidbody2D& b) { b.setAngularVelocity(90); }, false, 0.0f},
        {"turn", [](Rigidbody2D& b) { b.transform().setEulerAngles({0, 0, 30}); }, true, 0.0f},
        {"solid", [](Rigidbody2D& b) { b.GetComponent<BoxCollider2D>()->isTrigger = false; }, false, 0.0f},
        {"kinematic", [](Rigidbody2D& b) { b.setBodyType(BodyType2D::Kinematic); }, false, 0.0f},
    };
    for (const Ask& a : asks) {
        HeadlessRunner r;
        LoadTestScene(r, [](Scene& s) {
            s.physics2D().setGravity({4, 0});
            GameObject& o = MakeBlock(s, "Block", {0, 0, 0}, {0, -1});
            o.transform().setLocalScale({0.5f, 0.5f, 1});
        });
        // Half a second takes the block away from where it was made, so a handover that put it
        // back at its start would show in y.
        r.Seconds(0.5);
        auto* body = r.Find("Block")->GetComponent<Rigidbody2D>();
        ASSERT_TRUE(body->gliding()) << a.what;
        EXPECT_FLOAT_EQ(body->mass(), 0.25f) << a.what;
        const Vector2 before = body->position();
        a.ask(*body);
        // The request itself must not move the block. The later check on y then shows that it kept
        // falling at about 1 m/s, handed over or not, with 0.1 m to spare.
        EXPECT_EQ(body->position().y, before.y) << a.what;
        r.Seconds(1.0);
        EXPECT_EQ(body->gliding(), a.glides) << a.what;
        EXPECT_NEAR(body->velocity().x, a.velocityX, 1e-4f) << a.what;
        EXPECT_LT(body->position().y, before.y - 0.9f) << a.what;
        if (std::string(a.what) == "spin") {
            EXPECT_NEAR(body->rotation(), 90.0f, 2.0f);
        }
        if (std::string(a.what) == "turn") {
            EXPECT_NEAR(body->rotation(), 30.0f, 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, AnEndlessAreaMeetsEveryGlidingBlockAndTheOthersStillMeetTheirs) {
    LoadTestScene(runner, [&](Scene& s) {
        GameObject& all = s.CreateObject("All");
        // An infinite size leaves no edge to cross, so this box meets each block once and never
        // loses it. The ordinary area beside it shows that its own pairs are still found.
        all.AddComponent<BoxCollider2D>().size = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
        all.AddComponent<TriggerLog>().out = &log;
        GameObject& area = s.CreateObject("Area");
        area.AddComponent<BoxCollider2D>().size = {4, 2};
        area.AddComponent<TriggerLog>().out = &log;
        MakeBlock(s, "Block", {0, 5, 0}, {0, -5});
        // Stays at x = 30, well outside the ordinary area's reach of 2 m, so the endless one alone
        // meets it.
        MakeBlock(s, "Far", {30, 5, 0}, {0, -5});
    });
    runner.Seconds(3.0);
    EXPECT_EQ(Count(log, "All enter:Block"), 1);
    EXPECT_EQ(Count(log, "All enter:Far"), 1);
    EXPECT_EQ(Count(log, "All exit:Block"), 0);
    EXPECT_EQ(Count(log, "Area enter:Block"), 1);
    EXPECT_EQ(Count(log, "Area exit:Block"), 1);
    EXPECT_EQ(Count(log, "Area enter:Far"), 0);
}

TEST_F(PhysicsTest, PairsOfManyAreasAndBlocksMeetInCreationOrderWhateverWasMadeFirst) {
    // Every object stands at the origin, so every pair but two areas meets in the first step; the
    // enter callbacks must come pair by pair in the order the colliders were made (the first-made
    // of a pair, then its partner), each pair once, whichever side was made first.
    struct Case {
        const char* name;
        std::string order;  // 'a' an area, 'b' a block gliding, 's' a block on Box2D's solver, 'f' a
                            // block on the solver whose concave outline is cut into several shapes
    };
    // The last case has 70 areas where the others have at most three. Its three blocks make 3 * 70
    // + 3 = 213 pairs, which is 426 enter lines.
    const Case cases[] = {
        {"areas first", "aaabsb"},
        {"blocks first", "bsfaa"},
        {"interleaved", "sabfaasb"},
        {"one area after the blocks", "ssbba"},
        {"more areas than are marked", "s" + std::string(70, 'a') + "bf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        std::vector<std::string> names;
        HeadlessRunner run;
        LoadTestScene(run, [&](Scene& s) {
            for (size_t i = 0; i < c.order.size(); ++i) {
                const char kind = c.order[i];
                // Kind and index make a unique name that also tells the place in creation order:
                // "aaabsb" gives a0, a1, a2, b3, s4 and b5.
                names.push_back(std::string(1, kind) + std::to_string(i));
                GameObject& o = s.CreateObject(names.back());
                if (kind == 'a') {
                    o.AddComponent<BoxCollider2D>().size = {6, 6};
                } else {
                    auto& body = o.AddComponent<Rigidbody2D>();
                    body.setGravityScale(0);
                    // Gliding and solver blocks share a layer and a spot, so pairs across the two
                    // kinds have to be found and ordered too.
                    body.allowGlide = kind == 'b';
                    if (kind == 'f') {
                        // The point at (0, 0) cuts a notch into the right side and makes the
                        // outline concave. However many pieces result, the expected list holds one
                        // enter per partner and side.
                        o.AddComponent<PolygonCollider2D>().points = {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}};
                    } else {
                        o.AddComponent<BoxCollider2D>().size = {1, 1};
                    }
                }
                o.AddComponent<TriggerLog>().out = &log;
            }
        });
        run.Seconds(0.1);
        std::vector<std::string> expected;
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = i + 1; j < names.size(); ++j) {
                // Areas have no body, so two of them never meet. For "aaabsb" the list starts with
                // a0 enter:b3, b3 enter:a0, a0 enter:s4, s4 enter:a0.
                if (c.order[i] == 'a' && c.order[j] == 'a') continue;
                expected.push_back(names[i] + " enter:" + names[j]);
                expected.push_back(names[j] + " enter:" + names[i]);
            }
        }
        std::vector<std::string> enters;
        // Drops the stay lines that later steps add. The rest is compared as a whole, so a
        // doubled, absent or misplaced enter fails the case.
        std::copy_if(log.begin(), log.end(), std::back_inserter(enters),
                     [](const std::string& line) { return line.find(" enter:") != std::string::npos; });
        EXPECT_EQ(enters, expected);
    }
}
