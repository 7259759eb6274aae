/*
 * Pins down when component hooks run and when changes to a scene take effect: waking, starting,
 * updating, hiding, copying, destroying and switching scenes. It also covers how transforms
 * combine and how components are found by class. Most tests build a small scene, run whole frames,
 * then compare counters kept by the components or the journal, where probes write their Awake,
 * Start and OnDestroy in the order of the calls. The journal is shared by the tests, so the
 * fixture empties it before each. Expected counts rest on 60 frames and 50 physics steps a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/UI.h"

using namespace engine;
using enginetest::LoadTestScene;

namespace {

// At namespace scope so that probes and the scene listeners can write to it without being handed a
// reference.
std::vector<std::string> journal;

class Probe : public ComponentOf<Probe> {
public:
    std::string label = "probe";
    int fixedSteps = 0;
    int updates = 0;
    // The label is read at the moment of the call. AddComponent wakes the component before
    // returning, so a label set on its result comes too late for this entry; a copy of a template
    // already carries its label.
    void Awake() override { journal.push_back(label + ".Awake"); }
    // The frame number is part of the entry, so a test can tell in which frame the start happened
    // and not just that it did.
    void Start() override { journal.push_back(label + ".Start@" + std::to_string(services().time.frameCount())); }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

/// Makes a copy of a template in its first Update.
class Spawner : public ComponentOf<Spawner> {
public:
    Ref<GameObject> original;
    Ref<GameObject> made;
    void Update() override {
        // The Ref is empty until the first copy exists, which limits this to one copy for as long
        // as that copy lives. The original must be set before the first Update.
        if (!made) made = scene().Instantiate(*original, {1, 2, 0}, Quaternion::identity()).ref();
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // A new runner for each test, so frame numbers begin again at 1 and nothing is left of an
    // earlier scene.
    HeadlessRunner runner;
};

TEST_F(LifecycleTest, StartRunsAtTheBeginningOfTheFirstFrameNotWhenTheObjectIsMade) {
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("A").AddComponent<Probe>().label = "a"; });
    // Awake ran inside the builder, before the label was set by it.
    EXPECT_EQ(journal, std::vector<std::string>{"probe.Awake"});
    runner.Frame();
    ASSERT_EQ(journal.size(), 2u);
    // By now the builder has set the label, so Start writes "a" where Awake wrote "probe".
    EXPECT_EQ(journal[1], "a.Start@1");
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTimeAndUpdatesFollowFrames) {
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("A").AddComponent<Probe>(); });
    runner.Frames(60);  // one second at 60 frames per second
    Probe* p = runner.scene().FindObjectOfType<Probe>();
    EXPECT_EQ(p->updates, 60);
    EXPECT_EQ(p->fixedSteps, 50);  // 0.02 s each
    runner.services().time.timeScale = 0.0f;
    runner.Frames(60);
    EXPECT_EQ(p->fixedSteps, 50) << "no physics step runs at time scale 0";
    EXPECT_EQ(p->updates, 120);
    runner.services().time.timeScale = 0.5f;
    runner.Frames(60);
    // At half speed, 60 frames cover 0.5 s of scaled time: 25 more steps on top of the 50.
    EXPECT_EQ(p->fixedSteps, 75);
}

/// A behaviour whose per-frame hooks live in a shared base class, not in the class itself.
class Ticking : public Component {
public:
    int ticks = 0;
    int steps = 0;
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++steps; }
};
// Overrides nothing itself: both hooks come from Ticking, named as the base in the second argument
// of ComponentOf.
class Clock : public ComponentOf<Clock, Ticking> {};
class Quiet : public ComponentOf<Quiet> {};

TEST_F(LifecycleTest, EveryOverriddenHookIsCalledWhereverItIsDeclared) {
    LoadTestScene(runner, [](Scene& s) {
        s.CreateObject("Quiet").AddComponent<Quiet>();
        s.CreateObject("Clock").AddComponent<Clock>();
    });
    // hooks() is a set of bits, one for each kind of call the class wants. A class that overrides
    // none gives 0, and the inherited ones count as the class's own.
    EXPECT_EQ(Quiet().hooks(), 0u);
    EXPECT_EQ(Clock().hooks(), Component::kUpdate | Component::kFixedUpdate);
    runner.Frames(6);
    // A component added later to an object that had nothing to call each frame is called too.
    Probe& late = runner.Find("Quiet")->AddComponent<Probe>();
    runner.Frames(60);
    // 6 frames before the late probe was added and 60 after; the probe itself sees just the 60.
    EXPECT_EQ(runner.Find("Clock")->GetComponent<Clock>()->ticks, 66);
    EXPECT_EQ(late.updates, 60);
    EXPECT_EQ(late.fixedSteps, 50);
}

/// Counts its calls; its class says it only draws.
class Glow : public ComponentOf<Glow> {
public:
    // Puts the kDrawing bit in hooks(), which makes the engine leave out Update and FixedUpdate in
    // a run that is not drawn. Start is still called, so whatever it sets up is there in both
    // kinds of run.
    static constexpr bool kDrawsOnly = true;
    bool started = false;
    int fixedSteps = 0;
    int updates = 0;
    void Start() override { started = true; }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
};

TEST(DrawOnlyTest, WhatOnlyDrawsRunsWhereFramesAreDrawnAndStartsEverywhere) {
    EXPECT_EQ(Glow().hooks(), Component::kUpdate | Component::kFixedUpdate | Component::kDrawing);
    // Masked, because a Probe has other bits set for the hooks it overrides.
    EXPECT_EQ(Probe().hooks() & Component::kDrawing, 0u);
    struct Case {
        const char* name;
        bool drawn;
        int glowUpdates;
        int glowSteps;
    };
    // 60 frames are run in all, which is one second: 60 updates and 50 steps where frames are
    // drawn, none where they are not.
    const Case cases[] = {{"a window or a picture", true, 60, 50}, {"a run nobody watches", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessOptions options;
        options.drawn = c.drawn;
        HeadlessRunner runner(options);
        LoadTestScene(runner, [](Scene& s) {
            GameObject& o = s.CreateObject("Lamp");
            o.AddComponent<Probe>();
            o.AddComponent<Glow>();
            // Made last on purpose: the test picks the template up again as the last of the
            // scene's objects.
            s.CreateTemplate("Spark").AddComponent<Glow>();
        });
        runner.Frames(30);
        // A copy made later is treated as the one built with the scene.
        Scene& scene = runner.scene();
        GameObject& spark = scene.Instantiate(*scene.objects().back());
        runner.Frames(30);
        const GameObject& lamp = *runner.Find("Lamp");
        EXPECT_EQ(lamp.GetComponent<Probe>()->updates, 60) << "what play needs runs in both";
        EXPECT_EQ(lamp.GetComponent<Probe>()->fixedSteps, 50);
        EXPECT_TRUE(lamp.GetComponent<Glow>()->started);
        EXPECT_EQ(lamp.GetComponent<Glow>()->updates, c.glowUpdates);
        EXPECT_EQ(lamp.GetComponent<Glow>()->fixedSteps, c.glowSteps);
        EXPECT_TRUE(spark.GetComponent<Glow>()->started);
        // The copy exists for the second 30 of the 60 frames, so it has half the lamp's updates:
        // 30 when drawn, 0 when not.
        EXPECT_EQ(spark.GetComponent<Glow>()->updates, c.glowUpdates / 2);
    }
}

/// Hides its own object in its Update, once.
class Hider : public ComponentOf<Hider> {
public:
    bool done = false;
    void Update() override {
        // Without this check, showing the object again would have its next Update hide it once
        // more.
        if (done) return;
        done = true;
        gameObject().SetActive(false);
    }
};

TEST_F(LifecycleTest, EachPhaseCallsTheComponentsAsTheyStandOnTheirObjects) {
    LoadTestScene(runner, [](Scene& s) {
        GameObject& a = s.CreateObject("A");
        a.AddComponent<Probe>().label = "first";
        a.AddComponent<Probe>().label = "second";
        GameObject& b = s.CreateObject("B");
        b.AddComponent<Hider>();
        b.AddComponent<Probe>().label = "after the hider";
    });
    runner.Frame();
    GameObject& a = *runner.Find("A");
    // B has been hidden by its own component, so it is taken by its place as the last object made,
    // not looked up by name.
    GameObject& b = *runner.scene().objects().back();
    const std::vector<Probe*> bProbes = b.GetComponents<Probe>();
    ASSERT_EQ(bProbes.size(), 1u);
    // The object is looked at when the phase reaches it: the hider's own object, hidden by it in
    // this phase, still gives its later component the call; from the next frame on, nothing is called.
    EXPECT_EQ(bProbes[0]->updates, 1);
    runner.Frames(5);
    EXPECT_EQ(bProbes[0]->updates, 1);

    // A component added to an object that is already called each frame joins in; one destroyed
    // leaves the others of its object as they were.
    Probe& late = a.AddComponent<Probe>();
    late.label = "late";
    std::vector<Probe*> probes = a.GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 3u);
    // The pointers in this list go stale once the destruction is carried out, so the list is
    // fetched again after the frames.
    runner.scene().Destroy(*probes[0]);
    runner.Frames(60);
    probes = a.GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label, "second");
    // 1 + 5 + 60 frames: neither the addition nor the removal beside it cost this probe a call or
    // gave it one twice.
    EXPECT_EQ(probes[0]->updates, 66);
    EXPECT_EQ(probes[1]->updates, 60);
    EXPECT_EQ(probes[1]->fixedSteps, 50);
}

TEST_F(LifecycleTest, AHiddenOrDisabledComponentStartsInTheFirstFrameAfterItIsShown) {
    GameObject* hidden = nullptr;
    LoadTestScene(runner, [&hidden](Scene& s) {
        GameObject& panel = s.CreateObject("Panel");
        panel.SetActive(false);
        hidden = &panel;
        // The label is itself active and hidden just through its parent, while the switch below is
        // on a visible object but disabled. Both are woken at once and neither may start yet.
        s.CreateObject("Label", &panel).AddComponent<Probe>().label = "label";
        Probe& off = s.CreateObject("Switch").AddComponent<Probe>();
        off.label = "switch";
        off.setEnabled(false);
    });
    runner.Frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake", "probe.Awake"}));
    hidden->SetActive(true);  // between frames, as a button handler would
    runner.Frame();
    runner.Frames(3);
    runner.Find("Switch")->GetComponent<Probe>()->setEnabled(true);
    runner.Frame();
    // Ten frames pass unseen, so the label starts in frame 11; three more follow, and the switch,
    // enabled after frame 14, starts in 15.
    EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake", "probe.Awake", "label.Start@11", "switch.Start@15"}));
}

TEST_F(LifecycleTest, ACopyMadeDuringUpdateStartsInTheNextFrame) {
    LoadTestScene(runner, [](Scene& s) {
        GameObject& t = s.CreateTemplate("Block");
        t.AddComponent<Probe>().label = "copy";
        s.CreateObject("Spawner").AddComponent<Spawner>().original = t.ref();
    });
    runner.Frame();  // Spawner starts, then makes the copy in its Update
    // The entry reads "copy" because the fields were copied before Awake ran. A woken template
    // would have added "probe.Awake" in front.
    EXPECT_EQ(journal, std::vector<std::string>{"copy.Awake"}) << "the template itself is never woken";
    runner.Frame();
    // The copy was made in the Update of frame 1, when that frame's starts were already over.
    EXPECT_EQ(journal.back(), "copy.Start@2");
}

TEST_F(LifecycleTest, InstantiateCopiesFieldValuesChildrenAndPlacement) {
    LoadTestScene(runner, [](Scene& s) {
        GameObject& t = s.CreateTemplate("Block");
        t.setTag("Grass");
        t.transform().setLocalScale({2, 3, 1});
        t.AddComponent<Probe>().label = "template-value";
        GameObject& child = s.CreateObject("Explosive", &t);
        // The copy has to keep this flag, so a hidden part of a template stays hidden in what is
        // made from it.
        child.SetActive(false);
        child.transform().setLocalPosition({0, 1, 0});
        child.AddComponent<Text>().text = "boom";
    });
    Scene& s = runner.scene();
    // The template was the first object made, so it is at the front; it has to be reached this way
    // because searches of the world pass templates over.
    GameObject& t = *s.objects().front();
    EXPECT_EQ(s.FindWithTag("Grass"), nullptr) << "templates are not part of the world";
    GameObject& copy = s.Instantiate(t, {5, 6, -1}, Quaternion::Euler(0, 0, 90));
    // Changed after the copy was made, to show that the copy holds a value of its own and does not
    // read the template's.
    t.GetComponent<Probe>()->label = "changed later";
    EXPECT_EQ(copy.GetComponent<Probe>()->label, "template-value");
    EXPECT_EQ(copy.tag(), "Grass");
    EXPECT_EQ(copy.transform().position(), Vector3(5, 6, -1));
    EXPECT_NEAR(copy.transform().eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(copy.transform().localScale(), Vector3(2, 3, 1));
    // Looking up a child by name through the transform finds it even though it is inactive.
    Transform* child = copy.transform().Find("Explosive");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->gameObject().activeSelf());
    EXPECT_EQ(child->gameObject().GetComponent<Text>()->text, "boom");
    EXPECT_EQ(s.FindWithTag("Grass"), &copy);
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrameWithChildren) {
    // A Ref tests true while its object exists and false once it is gone, so it can be asked after
    // the destruction, when a plain pointer would dangle.
    Ref<GameObject> parent, child;
    LoadTestScene(runner, [&](Scene& s) {
        GameObject& p = s.CreateObject("Parent");
        p.AddComponent<Probe>().label = "parent";
        GameObject& c = s.CreateObject("Child", &p);
        c.AddComponent<Probe>().label = "child";
        parent = p.ref();
        child = c.ref();
    });
    runner.Frame();
    journal.clear();
    runner.scene().Destroy(*parent);
    EXPECT_TRUE(parent) << "still there until the frame ends";
    EXPECT_TRUE(journal.empty());
    runner.Frame();
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child);
    // Destroying the parent takes the child along, and the parent's component hears of it first.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent.OnDestroy", "child.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    LoadTestScene(runner, [](Scene& s) {
        GameObject& o = s.CreateObject("A");
        o.AddComponent<Probe>();
        o.AddComponent<Text>();
    });
    runner.Frame();
    GameObject* a = runner.Find("A");
    runner.scene().Destroy(*a->GetComponent<Probe>());
    // The lookup stops finding the component at once, although its removal waits for the end of
    // the frame.
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr) << "a component on its way out is no longer found";
    runner.Frame();
    ASSERT_EQ(runner.Find("A"), a);
    // The Text is what remains; the transform is not counted in this list.
    EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsOnScaledTime) {
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("A"); });
    runner.scene().Destroy(*runner.Find("A"), 0.5f);
    // The time scale is left at 1, so scaled and real seconds agree: at 0.45 s the 0.5 s delay has
    // not run out, at 0.55 s it has.
    runner.Seconds(0.45);
    EXPECT_NE(runner.Find("A"), nullptr);
    runner.Seconds(0.1);
    EXPECT_EQ(runner.Find("A"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadHappensAtTheEndOfTheFrame) {
    runner.engine().RegisterScene("First", [](Scene& s) { s.CreateObject("InFirst").AddComponent<Probe>().label = "first"; });
    runner.engine().RegisterScene("Second", [](Scene& s) { s.CreateObject("InSecond"); });
    runner.Load("First");
    runner.Frame();
    // This just records the request. The running scene stays current until the frame is over, so a
    // component that asks for a new scene can finish its own call.
    runner.scene().LoadScene("Second");
    EXPECT_EQ(runner.scene().name(), "First");
    runner.Frame();
    EXPECT_EQ(runner.scene().name(), "Second");
    EXPECT_NE(runner.Find("InSecond"), nullptr);
    // Nothing in the second scene writes to the journal, so the last entry is the first scene's
    // probe being destroyed.
    EXPECT_EQ(journal.back(), "first.OnDestroy");
}

TEST_F(LifecycleTest, ListenersHearAScenesLoadBeforeItsFirstFrameAndItsUnloadWhileItIsWhole) {
    runner.engine().RegisterScene("First", [](Scene& s) { s.CreateObject("InFirst").AddComponent<Probe>().label = "first"; });
    runner.engine().RegisterScene("Second", [](Scene& s) { s.CreateObject("InSecond"); });
    // Each listener looks for the object named after its scene, so the entry tells whether the
    // contents were there when the listener was called.
    runner.services().sceneLoaded = [](Scene& s) {
        journal.push_back("loaded " + s.name() + (s.Find("In" + s.name()) ? " built" : " empty"));
    };
    runner.services().sceneUnloading = [](Scene& s) {
        journal.push_back("unloading " + s.name() + (s.Find("In" + s.name()) ? " whole" : " gone"));
    };
    runner.Load("First");
    runner.Frame();
    runner.scene().LoadScene("Second");
    runner.Frame();
    // Taken off before the comparison, so no later load or unload can add entries through them.
    runner.services().sceneLoaded = nullptr;
    runner.services().sceneUnloading = nullptr;
    // The builder's Awake comes before "loaded", and the first Start after it. On the switch, the
    // old scene is announced while whole, then destroyed, and the new one is announced once built.
    const std::vector<std::string> expected = {"probe.Awake", "loaded First built", "first.Start@1",
                                               "unloading First whole", "first.OnDestroy", "loaded Second built"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, AnUnknownSceneIsLoggedAndTheCurrentOneStays) {
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("A"); });
    // Has to exist before the request, so that the message is caught whether it comes from the
    // call or from the end of the frame.
    LogCapture log;
    runner.scene().LoadScene("Nowhere");
    runner.Frame();
    EXPECT_EQ(runner.scene().name(), "Test");
    EXPECT_TRUE(log.Contains("No scene named 'Nowhere'"));
}

TEST_F(LifecycleTest, FindsSkipHiddenObjectsAndGetComponentInChildrenIsDepthFirst) {
    LoadTestScene(runner, [](Scene& s) {
        GameObject& button = s.CreateObject("MenuButton");
        GameObject& icon = s.CreateObject("Icon", &button);
        // Two levels down but under the first child, so a depth-first search meets it before the
        // caption; a search level by level would give the caption.
        s.CreateObject("IconLabel", &icon).AddComponent<Text>().text = "deep";
        s.CreateObject("Caption", &button).AddComponent<Text>().text = "shallow but later";
        GameObject& hidden = s.CreateObject("Hidden");
        hidden.setTag("Grass");
        // Made before the two visible ones with the same tag, so it would come first in the
        // results if hidden objects were not skipped.
        hidden.SetActive(false);
        s.CreateObject("W1").setTag("Grass");
        s.CreateObject("W2").setTag("Grass");
    });
    EXPECT_EQ(runner.LabelText("MenuButton"), "deep");
    auto walls = runner.scene().FindObjectsWithTag("Grass");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0]->name(), "W1");
    EXPECT_EQ(walls[1]->name(), "W2");
    // With several matches, the one made first is returned.
    EXPECT_EQ(runner.scene().FindWithTag("Grass")->name(), "W1");
}

TEST(TransformTest, ChildrenFollowTheParentsPlacementTurnAndScale) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) {
        GameObject& p = s.CreateObject("P");
        p.transform().setPosition({10, 0, 0});
        p.transform().setLocalScale({2, 2, 1});
        p.transform().setEulerAngles({0, 0, 90});
        GameObject& c = s.CreateObject("C", &p);
        c.transform().setLocalPosition({1, 0, 0});
    });
    Transform& c = runner.Find("C")->transform();
    EXPECT_NEAR(c.position().x, 10.0f, 1e-5f);
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees to (0, 2, 0) and moved by the
    // parent's (10, 0, 0) to (10, 2, 0).
    EXPECT_NEAR(c.position().y, 2.0f, 1e-5f);
    c.setPosition({10, 4, 0});
    // The same way backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back (4,
    // 0, 0), divided by the scale (2, 0, 0).
    EXPECT_NEAR(c.localPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(c.localPosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(c.lossyScale(), Vector3(2, 2, 1));
}

}  // namespace

namespace {
class Walker : public ComponentOf<Walker> {};
class Runner : public ComponentOf<Runner, Walker> {};
/// Derived without ComponentOf: found as what it is and as what it derives from.
class Sprinter : public Runner {
public:
    // Needed because Sprinter does not go through ComponentOf: a Clone inherited from Runner would
    // know nothing of Sprinter and could not copy it as one.
    std::shared_ptr<Component> Clone() const override { return std::make_shared<Sprinter>(*this); }
};
class Swimmer : public ComponentOf<Swimmer> {};
}  // namespace

TEST(GetComponentTest, FindsAComponentByItsClassOrAnyClassItDerivesFrom) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) {
        GameObject& a = s.CreateObject("A");
        a.AddComponent<Swimmer>();
        a.AddComponent<Runner>();
        GameObject& b = s.CreateObject("B");
        b.AddComponent<Sprinter>();
        b.AddComponent<BoxCollider2D>();
        s.CreateObject("C").AddComponent<Walker>();
    });
    GameObject& a = *runner.Find("A");
    GameObject& b = *runner.Find("B");
    GameObject& c = *runner.Find("C");
    EXPECT_EQ(a.GetComponent<Walker>(), a.GetComponent<Runner>());
    // Two null results would also be equal, so the comparison above needs this check beside it.
    EXPECT_NE(a.GetComponent<Runner>(), nullptr);
    EXPECT_NE(a.GetComponent<Swimmer>(), nullptr);
    EXPECT_EQ(a.GetComponent<Sprinter>(), nullptr);
    // Every component matches its common base, so the first one added is returned, here the
    // Swimmer.
    EXPECT_EQ(a.GetComponent<Component>(), a.components()[0].get());
    EXPECT_NE(b.GetComponent<Sprinter>(), nullptr);
    // Sprinter reaches Walker through Runner, so the match has to follow more than one step of
    // derivation.
    EXPECT_EQ(b.GetComponent<Walker>(), b.GetComponent<Sprinter>());
    EXPECT_EQ(b.GetComponent<Swimmer>(), nullptr);
    EXPECT_EQ(b.GetComponent<Collider2D>(), b.GetComponent<BoxCollider2D>());
    EXPECT_NE(b.GetComponent<Collider2D>(), nullptr);
    EXPECT_EQ(b.GetComponent<CircleCollider2D>(), nullptr);
    EXPECT_NE(c.GetComponent<Walker>(), nullptr);
    // The match goes towards base classes only: a Walker is not a Runner, though a Runner is a
    // Walker.
    EXPECT_EQ(c.GetComponent<Runner>(), nullptr);
    EXPECT_EQ(a.GetComponents<Walker>().size(), 1u);
    EXPECT_EQ(a.GetComponents<Component>().size(), 2u);
}
