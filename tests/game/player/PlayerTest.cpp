// The player in the real game scene: taps and holds, contacts, lives, the recovery period, the
// continue overlay, the death sequence, the pause menu and the records of a run. Levels are held
// back (a long StartWait) so that only the blocks a test places touch the figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Rendering.h"
#include "player/PlayerDestroy.h"
#include "screens/AdLifeMenu.h"
#include "screens/PauseMenu.h"

using namespace engine;
using twinfall::AppSettings;
using twinfall::GameController;
using twinfall::PauseMenu;
using twinfall::PlayerDestroy;
using twinfalltest::ControllerOf;
namespace BlockKind = twinfall::BlockKind;
namespace SceneName = twinfall::SceneName;
namespace Tag = twinfall::Tag;

namespace {

// The fixture reaches everything through the runner: Play loads the scene, and the helpers find
// the controller and its figures again on each call. A test may therefore load a second scene
// without holding a stale figure. Angel and Demon dereference what the controller holds, so they
// must not be called once a game over has removed the figures.
class PlayerTest : public twinfalltest::GameSceneTest {
protected:
    PlayerTest() = default;
    // Passes other headless options down to the scene fixture, so that a derived fixture can
    // change the frame time.
    explicit PlayerTest(HeadlessOptions o) : GameSceneTest(o) {}

    /// Starts a run in which no level comes, with the figures settled at their sides.
    GameController& Play(int lives = -1) {
        GameController& gc = Load();
        // Set between the load and the first frame run here, so the long wait is in place before
        // the run gets going.
        gc.StartWait = 100000.0f;
        runner.Frame();
        // The default of -1 leaves the count the scene starts with. Zero is a real value: it means
        // that the next deadly contact is the last one.
        if (lives >= 0) gc.Lives = lives;
        runner.Seconds(0.3);
        return gc;
    }
    GameObject& Angel() { return *ControllerOf(runner).Angel; }
    GameObject& Demon() { return *ControllerOf(runner).Demon; }
    float X(GameObject& figure) { return figure.transform().position().x; }
    float Vx(GameObject& figure) { return figure.GetComponent<Rigidbody2D>()->velocity().x; }
    float Alpha(GameObject& figure) { return figure.GetComponent<Renderer>()->material.color.a; }
    int Lives() { return ControllerOf(runner).Lives; }
    // Takes the first object of that name that is not a template and asks whether it is active
    // together with its parents. A missing object and an inactive one both give false, so
    // expecting false also passes for a misspelt name; several tests therefore also expect the
    // same name to be shown at another moment.
    bool Shown(const std::string& name) {
        for (const auto& o : runner.scene().objects()) {
            if (o->name() == name && !o->isTemplate()) return o->activeInHierarchy();
        }
        return false;
    }
    // The button must be in the scene, because the result of Find is dereferenced unchecked. Tests
    // run some time afterwards before they look at the effect.
    void Press(const std::string& button) { runner.Click(*runner.Find(button)); }

    /// A still block with `tag` covering `at`, present until removed.
    GameObject& Block(const std::string& tag, Vector3 at, Vector2 size = {1, 1}) {
        GameObject& o = runner.scene().CreateObject("Test" + tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        // Without gravity the block stays where it was put, so a contact lasts as long as the test
        // wants.
        o.AddComponent<Rigidbody2D>().setGravityScale(0);
        o.AddComponent<BoxCollider2D>().size = size;
        return o;
    }
    /// A block that touches a figure for 0.1 s.
    void Touch(const std::string& tag, GameObject& figure) {
        // Placed on the figure's current position, so the two overlap at once. The reference is a
        // Ref because the block may be gone after the 0.1 s, and the Ref then tests false instead
        // of dangling. A deadly block costs one life here, since the recovery period of about 3 s
        // far outlasts the contact.
        Ref<GameObject> b = Block(tag, figure.transform().position()).ref();
        runner.Seconds(0.1);
        if (b) runner.scene().Destroy(*b);  // a colour change takes its block itself
        runner.Frame();
    }
    // A screen point over the open field, away from the buttons. Points given in canvas units have
    // to go through CanvasToScreen first.
    Vector2 Middle() { return {270, 480}; }
};

TEST_F(PlayerTest, ATapSwingsThePairAcrossAndBackWithOneJump) {
    // Both settings are stored before the scene loads, so the run starts with them on and a jump
    // can be counted by its sound and its vibration.
    runner.store().SetInt("sound_enable", 1);
    runner.store().SetInt("vibration_enable", 1);
    Play();
    // The clamp acts before each physics step, so a resting figure sits within one step's fall
    // (0.008 units) of its boundary.
    EXPECT_NEAR(X(Angel()), 9.4f, 0.01f) << "the angel rests on the right";
    EXPECT_NEAR(X(Demon()), 0.6f, 0.01f) << "the demon rests on the left";
    // After 0.4 s the pair is past the middle (x = 5) but still moving, so position, speed and
    // lean can be checked in one go.
    runner.Tap(Middle(), 0.05);
    runner.Seconds(0.4);
    EXPECT_LT(Vx(Angel()), 0.0f);
    EXPECT_GT(Vx(Demon()), 0.0f);
    EXPECT_LT(X(Angel()), 5.0f) << "pushed across, against its own gravity";
    EXPECT_GT(X(Demon()), 5.0f);
    // The lean follows the horizontal speed: -2 degrees per unit.
    const float lean = Angel().transform().eulerAngles().z;
    const float expected = -2.0f * Vx(Angel());
    // Set before the step from the speed of then; the step's gravity adds 0.4 units per second.
    EXPECT_NEAR(std::fmod(lean - expected + 720.0f, 360.0f), 0.0f, 1.0f) << lean << " vs " << expected;
    EXPECT_EQ(runner.audio().PlayCount("jump"), 1);
    // Comparing the whole list checks the length of the pulse and also that there was just one.
    EXPECT_EQ(runner.app().vibrations, std::vector<int>{50});
    runner.Seconds(2.5);
    EXPECT_NEAR(X(Angel()), 9.4f, 0.01f) << "back, and held at the boundary";
    EXPECT_NEAR(X(Demon()), 0.6f, 0.01f);
    // A resting figure's speed need not be zero, since each step's gravity adds 0.4 units per
    // second before the clamp acts again; hence the bound of 0.5.
    EXPECT_LT(std::abs(Vx(Angel())), 0.5f);
}

// Makes a frame as long as one physics step, so a test can say which step an input acted in. With
// shorter frames some frames would have no step at all.
class OneStepPerFrame : public PlayerTest {
protected:
    // Static because it is called for the base constructor's argument, when no part of the object
    // has been built yet.
    static HeadlessOptions Options() {
        HeadlessOptions o;
        o.frameTime = 0.02f;
        return o;
    }
    OneStepPerFrame() : PlayerTest(Options()) {}
};

TEST_F(OneStepPerFrame, ATapActsInTheFirstPhysicsStepAfterItsReleaseIsRead) {
    Play();
    runner.PressAt(0, Middle());
    runner.Frame();
    // The bound is 1 and not 0 because gravity alone gives a resting figure a small speed in each
    // step.
    EXPECT_LT(std::abs(Vx(Angel())), 1.0f) << "a press alone does not push";
    runner.ReleaseAt(0, Middle());
    runner.Frame();  // the release is read, and the same frame's only step acts on it
    EXPECT_LT(Vx(Angel()), -15.0f);
    EXPECT_GT(Vx(Demon()), 15.0f);
}

TEST_F(PlayerTest, AHoldKeepsThePairCrossedAndItsReleaseJumpsAgain) {
    runner.store().SetInt("sound_enable", 1);
    Play();
    runner.PressAt(0, Middle());
    // Press and release are both scheduled now, the release 1.5 s ahead. The checks at 1.4 s fall
    // just before it and those at 1.6 s just after it.
    runner.ReleaseAt(1.5, Middle());
    runner.Seconds(1.4);
    EXPECT_NEAR(X(Angel()), 0.6f, 0.05f) << "held against the far side";
    EXPECT_NEAR(X(Demon()), 9.4f, 0.05f);
    EXPECT_EQ(runner.audio().PlayCount("jump"), 0) << "a hold is not a jump";
    runner.Seconds(0.2);
    EXPECT_EQ(runner.audio().PlayCount("jump"), 1) << "the release is";
}

TEST_F(PlayerTest, DeadlyContactsTakeOneLifeEachOutsideTheRecoveryPeriod) {
    // Two lives allow three contacts: 2 to 1, 1 to 0, and a third with nothing left, which brings
    // the offer.
    Play(2);
    Touch(Tag::Grass, Demon());
    EXPECT_EQ(Lives(), 1);
    EXPECT_EQ(runner.LabelText("LivesText"), "X1");
    // Both figures blink together while the period runs.
    bool sawHidden = false;
    // Twenty samples 0.05 s apart cover one second of the period. At five flashes a second a cycle
    // takes 0.2 s, so there are about four samples in each and a dark one is not missed.
    for (int i = 0; i < 20; ++i) {
        runner.Seconds(0.05);
        EXPECT_EQ(Alpha(Angel()), Alpha(Demon()));
        sawHidden |= Alpha(Angel()) == 0.0f;
    }
    EXPECT_TRUE(sawHidden);
    runner.Seconds(3.0);
    EXPECT_EQ(Alpha(Angel()), 1.0f) << "opaque again after the period";
    Touch(Tag::Grass, Angel());
    EXPECT_EQ(Lives(), 0);
    // Waits out the recovery period and shows that reaching zero lives is not the end: the overlay
    // stays closed until a contact finds the counter at zero.
    runner.Seconds(4.0);
    EXPECT_FALSE(Shown("AdMenuUI"));
    Touch(Tag::Grass, Demon());
    runner.Seconds(0.4);  // the impact, then the offer
    EXPECT_TRUE(Shown("AdMenuUI")) << "the last loss offers the continue";
    EXPECT_EQ(runner.services().time.timeScale, 0.0f);
    EXPECT_TRUE(PauseMenu::GameIsPaused);
}

// Five flashes a second are more than photosensitive players can be shown; with reduced flashing the
// period is a slow pulse instead, and it ends in the same frame as the blinking one.
TEST_F(PlayerTest, ReducedFlashingPulsesAtMostTwiceASecondAndTheBlinkingAndThePeriodStayAsTheyWere) {
    // Indexed by the bool of the loop: element 0 holds the length in frames of the blinking
    // period, element 1 that of the pulse.
    long periodEnd[2] = {-1, -1};
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced flashing" : "blinking");
        // Stored before Play, which loads the scene anew for each of the two settings.
        runner.store().SetInt("reduced_flashing", reduced ? 1 : 0);
        Play(2);
        Ref<GameObject> wall = Block(Tag::Grass, Demon().transform().position()).ref();
        while (Lives() == 2) runner.Frame();
        // Removed as soon as the loss is seen, because a wall left in place would take another
        // life right after the period.
        runner.scene().Destroy(*wall);
        const long hit = runner.services().time.frameCount();
        // Sampled every frame (60 a second) for the three seconds of the period.
        std::vector<float> alphas;
        // waitLock is true while the recovery period runs. The frame that clears it is still
        // sampled, so the last value in the list belongs to the figures after the period and must
        // be opaque.
        while (PlayerDestroy::waitLock) {
            runner.Frame();
            EXPECT_EQ(Alpha(Angel()), Alpha(Demon())) << "both figures together";
            alphas.push_back(Alpha(Angel()));
        }
        periodEnd[reduced] = runner.services().time.frameCount() - hit;
        EXPECT_EQ(alphas.back(), 1.0f) << "opaque once the period is over";
        int dips = 0;  // times the figures go from bright to dim
        float lowest = 1.0f, steepest = 0.0f;
        for (size_t i = 1; i < alphas.size(); ++i) {
            // The line between bright and dim lies halfway down the range in use: 0.5 for a blink
            // between 1 and 0, higher for the pulse, which does not go down to 0.
            const float mid = reduced ? (1.0f + PlayerDestroy::kPulseLowest) / 2.0f : 0.5f;
            // Counts downward crossings only, so one cycle counts once however many samples are
            // dim. The comparison yields 0 or 1, which is added.
            dips += alphas[i - 1] >= mid && alphas[i] < mid;
            lowest = std::min(lowest, alphas[i]);
            steepest = std::max(steepest, std::abs(alphas[i] - alphas[i - 1]));
        }
        if (reduced) {
            // Two cycles a second over three seconds make six.
            EXPECT_LE(dips, 6) << "at most two cycles a second";
            EXPECT_GE(dips, 2) << "the period still shows";
            EXPECT_NEAR(lowest, PlayerDestroy::kPulseLowest, 0.02f) << "dimmed, never gone";
            // The largest change between two neighbouring frames. A blink would give 1 here, so
            // the small bound tells a pulse from a switch.
            EXPECT_LT(steepest, 0.06f) << "a smooth pulse, no jumps";
        } else {
            EXPECT_TRUE(std::all_of(alphas.begin(), alphas.end(), [](float a) { return a == 0.0f || a == 1.0f; }));
            // Five a second over three seconds make 15; one more or less is allowed for the cycles
            // cut at either end of the sampling.
            EXPECT_GE(dips, 14) << "five flashes a second, as before";
            EXPECT_LE(dips, 16);
        }
    }
    EXPECT_EQ(periodEnd[0], periodEnd[1]) << "the period ends in the same frame either way";
}

TEST_F(PlayerTest, ALostLifeHitsWithABurstAThudAShakeAndAFlashAndTheOfferWaitsABeat) {
    runner.store().SetInt("sound_enable", 1);
    Play(1);
    const GameObject& camera = *runner.Find("Main Camera");
    // A copy, not a reference, so it keeps the position from before the shake to compare with.
    const Vector3 rest = camera.transform().position();
    const auto* flash = runner.Find("ImpactFlash")->GetComponent<engine::Image>();
    GameObject& wall = Block(Tag::Grass, Demon().transform().position());
    // Shorter than the 0.1 s of Touch, so the flash and the shake are checked while they are still
    // strong.
    runner.Seconds(0.06);
    runner.scene().Destroy(wall);
    EXPECT_EQ(Lives(), 0);
    EXPECT_EQ(runner.audio().PlayCount("hit"), 1);
    EXPECT_NE(runner.Find("Explose"), nullptr) << "a burst where the figure was hit";
    EXPECT_TRUE(flash->enabled()) << "the screen flashes";
    EXPECT_GT(flash->color.a, 0.1f);
    EXPECT_GT((camera.transform().position() - rest).magnitude(), 0.01f) << "the camera shakes";
    runner.Seconds(0.4);
    EXPECT_FALSE(flash->enabled()) << "both are over in a moment";
    // Compared exactly: the shake has to put the camera back where it was, or repeated hits would
    // make it drift.
    EXPECT_EQ(camera.transform().position(), rest);
    // The last life: the same impact, and the continue offer a beat later.
    runner.Seconds(3.0);
    // The counter is at zero and the period of the first hit is over, so this contact is the last
    // one. Touch runs little more than 0.1 s, which is still before the offer; the 0.4 s below go
    // past it.
    Touch(Tag::Grass, Angel());
    EXPECT_EQ(runner.audio().PlayCount("hit"), 2);
    EXPECT_FALSE(Shown("AdMenuUI")) << "the impact is seen first";
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    runner.Seconds(0.4);
    EXPECT_TRUE(Shown("AdMenuUI"));
    EXPECT_EQ(runner.services().time.timeScale, 0.0f);
}

TEST_F(PlayerTest, AFigureStuckInAWallLosesTheNextLifeRightAfterThePeriod) {
    Play(4);
    // The block is left in place for the whole test, so the second loss has to come from a contact
    // that is already going on, not from a new one.
    Block(Tag::Grass, Demon().transform().position());
    runner.Seconds(0.1);
    EXPECT_EQ(Lives(), 3);
    // With a period of about 3 s, the check at 2.9 s still finds 3 lives and the one at 3.3 s
    // finds 2.
    runner.Seconds(2.8);
    EXPECT_EQ(Lives(), 3) << "free during the recovery period";
    runner.Seconds(0.4);
    EXPECT_EQ(Lives(), 2);
}

TEST_F(PlayerTest, EachFigureCrossesTheAreaOfItsOwnSignOnly) {
    struct Case {
        const char* tag;
        bool angel;
        // The run starts with 4 lives, so 4 means that the area was crossed freely and 3 that it
        // cost a life.
        int livesAfter;
    };
    const Case cases[] = {
        {Tag::PlusArea, true, 4},   // the angel is the plus figure
        {Tag::MinusArea, false, 4},
        {Tag::MinusArea, true, 3},
        {Tag::PlusArea, false, 3},
        {Tag::Boundary, true, 4},
        {Tag::CenterTrigger, false, 4},
    };
    for (const Case& c : cases) {
        // GoogleTest runs SetUp once per test, not once per case, so it is called by hand to give
        // each case a scene of its own, without the losses and the recovery period of the case
        // before.
        SetUp();
        twinfalltest::FreshProcess(&service);
        Play(4);
        Touch(c.tag, c.angel ? Angel() : Demon());
        EXPECT_EQ(Lives(), c.livesAfter) << c.tag << (c.angel ? " on the angel" : " on the demon");
    }
}

TEST_F(PlayerTest, AGemTouchedByBothFiguresScoresOnceAndLeavesABurst) {
    GameController& gc = Play();
    const int before = gc.Score;
    // x = 5 is the middle between the resting places 0.6 and 9.4, so the stretched gem reaches
    // both figures alike.
    GameObject& gem = runner.scene().Instantiate(*gc.Ellipse, {5, 3.5f, -1}, Quaternion::identity());
    gem.transform().setLocalScale({10, 1, 10});  // wide enough for both figures at once
    runner.Seconds(0.1);
    // Taken as a difference, so the score at the start does not matter. Counting the gem once for
    // each figure would give 20.
    EXPECT_EQ(gc.Score - before, 10) << "a gem's points count once";
    EXPECT_EQ(runner.Find(BlockKind::GameEllipse), nullptr) << "the gem is taken";
    EXPECT_NE(runner.Find("Explose"), nullptr) << "a burst is left where it was";
}

TEST_F(PlayerTest, AColourChangeSwapsThePairAndASecondOneSwapsItBack) {
    Play();
    auto gravity = [&](GameObject& f) { return f.GetComponent<Rigidbody2D>()->gravityScale(); };
    // Not removed by the test, since a colour change takes its own block.
    Block(Tag::ChangeColorPlatform, Demon().transform().position());
    runner.Seconds(0.05);
    // The signs of the gravity change along with the places. Without that, each figure would fall
    // straight back to the side it came from.
    EXPECT_FLOAT_EQ(gravity(Angel()), -1.0f);
    EXPECT_FLOAT_EQ(gravity(Demon()), 1.0f);
    EXPECT_NEAR(X(Angel()), 0.6f, 0.01f) << "the figures change places at once";
    EXPECT_NEAR(X(Demon()), 9.4f, 0.01f);
    // The eye sees a slide: a ghost of each on its way from the old place to the new.
    ASSERT_TRUE(Shown("AngelGhost") && Shown("DemonGhost"));
    // Checked 0.05 s after the block appears, when the slide is still under way, so the ghost must
    // be strictly between the two places.
    const float angelGhost = runner.Find("AngelGhost")->transform().position().x;
    EXPECT_GT(angelGhost, 0.6f);
    EXPECT_LT(angelGhost, 9.4f);
    runner.Seconds(0.25);
    EXPECT_FALSE(Shown("AngelGhost") || Shown("DemonGhost")) << "the slide is short";
    runner.Seconds(0.5);
    Touch(Tag::ChangeColorPlatform, Demon());
    EXPECT_FLOAT_EQ(gravity(Angel()), 1.0f);
    EXPECT_FLOAT_EQ(gravity(Demon()), -1.0f);
    // Neither of the two changes has cost a life; this is the count the scene starts with.
    EXPECT_EQ(Lives(), 4);
}

TEST_F(PlayerTest, TheSwappedFiguresAreDrawnAtTheirNewPlacesAtOnce) {
    Play();
    Ref<GameObject> block = Block(Tag::ChangeColorPlatform, Demon().transform().position()).ref();
    // Eight frames at 60 a second last about 0.13 s, enough to include the frame of the swap and
    // several after it. The drawn position may differ from the simulated one, and if it were
    // blended across the swap, a jump of 8.8 units would show the figure in mid-field for a
    // moment.
    for (int frame = 0; frame < 8; ++frame) {
        runner.Frame();
        for (GameObject* figure : {&Angel(), &Demon()}) {
            // Nothing of the way across: a figure is drawn by its side of the field, as simulated.
            EXPECT_NEAR(figure->transform().drawnPosition().x, X(*figure), 0.05f) << figure->name() << " frame " << frame;
        }
    }
    EXPECT_NEAR(X(Angel()), 0.6f, 0.01f) << "swapped";
    if (block) runner.scene().Destroy(*block);
}

TEST_F(PlayerTest, TheContinueClearsTheFieldGrantsARecoveryAndTheNextLevelFollows) {
    GameController& gc = Load();
    // Load is used instead of Play because this test needs real levels: there must be something on
    // the field to clear and another level to follow.
    gc.StartWait = 0.5f;
    runner.Frame();
    // Wait until the first level is on the field.
    ASSERT_TRUE(RunUntil([&] { return gc.Level == 1; }, 5.0));
    const int level = gc.Level;
    // Set only now that a level has come, so that the next contact is the last one and brings the
    // overlay.
    gc.Lives = 0;
    Touch(Tag::Grass, Demon());
    runner.Seconds(0.4);  // the impact, then the offer
    ASSERT_TRUE(Shown("AdMenuUI"));
    EXPECT_EQ(runner.LabelText("ResumeTimerText"), "10");
    // The time scale is 0 here, so the countdown cannot depend on scaled time. Three seconds take
    // the label from 10 to 7, and the extra 0.05 s keeps the check off the moment of change.
    runner.Seconds(3.05);  // real time runs while the game stands still
    EXPECT_EQ(runner.LabelText("ResumeTimerText"), "7");
    Press("AdResumeButton");
    runner.Seconds(0.2);
    EXPECT_FALSE(Shown("AdMenuUI"));
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    EXPECT_TRUE(runner.scene().FindObjectsWithTag(Tag::Grass).empty());
    EXPECT_TRUE(runner.scene().FindObjectsWithTag(Tag::PlusArea).empty());
    EXPECT_EQ(Lives(), 0) << "the continue takes nothing from the counter";
    EXPECT_TRUE(PlayerDestroy::waitLock) << "and grants a recovery period";
    ASSERT_TRUE(RunUntil([&] { return gc.Level == level + 1; }, 2.5)) << "the next level within WavesWait + 1";
    // The overlay is offered once: the next loss after the period ends the run.
    runner.Seconds(3.5);
    twinfalltest::UntouchableFigures(runner);
    // PlayerDestroy must be enabled for the Touch below to count, even if making the figures
    // untouchable has switched it off.
    runner.scene().FindObjectOfType<PlayerDestroy>()->setEnabled(true);
    Touch(Tag::Grass, Angel());
    EXPECT_FALSE(Shown("AdMenuUI"));
    // The death sequence needs about this long; IsGameOver turns true at its end, not at the
    // contact.
    runner.Seconds(1.6);
    EXPECT_TRUE(gc.IsGameOver());
}

TEST_F(PlayerTest, GivingUpRunsTheDeathSequenceIntoTheGameOver) {
    runner.store().SetInt("sound_enable", 1);
    GameController& gc = Play(0);
    Touch(Tag::Grass, Angel());
    runner.Seconds(0.4);  // the impact, then the offer
    Press("CancelButton");
    runner.Seconds(0.1);
    EXPECT_FALSE(Shown("AdMenuUI"));
    EXPECT_TRUE(Shown("Explosive")) << "the bursts on the figures show";
    EXPECT_EQ(runner.audio().PlayCount("gameover"), 1);
    // The sound and the bursts belong to the death sequence, which runs first; the game over is
    // declared only when it ends.
    EXPECT_FALSE(gc.IsGameOver());
    runner.Seconds(1.5);
    EXPECT_TRUE(gc.IsGameOver());
    EXPECT_EQ(runner.Find("Angel"), nullptr) << "the game over removes the figures";
    EXPECT_TRUE(Shown("RestartButton"));
    EXPECT_EQ(runner.LabelText("GameOverText"), "GAME OVER");
    // Longer than the whole countdown of 10 s, so a countdown still running after the cancel would
    // have granted its continue by now.
    runner.Seconds(12.0);
    EXPECT_FALSE(Shown("AdMenuUI")) << "the countdown grants nothing after giving up";
}

TEST_F(PlayerTest, WhereThePlatformCannotQuitNoScreenOfTheRunOffersIt) {
    for (const bool canQuit : {true, false}) {
        SCOPED_TRACE(canQuit ? "a desktop" : "a web page");
        // Set before the scene loads, so each screen of the run is built or opened with this
        // answer. One pass goes through all three: the pause panel, the continue overlay and the
        // game-over screen.
        runner.app().canQuit = canQuit;
        GameController& gc = Play(0);
        Press("PauseButton");
        runner.Seconds(0.1);
        // The neighbouring button is checked first. Otherwise a panel that did not open would look
        // the same as one that hides its quit button.
        EXPECT_TRUE(Shown("PauseMenuButton"));
        EXPECT_EQ(Shown("PauseQuitButton"), canQuit);
        Press("ResumeButton");
        runner.Seconds(0.1);
        Touch(Tag::Grass, Angel());
        runner.Seconds(0.5);  // the impact is seen before the overlay opens
        ASSERT_TRUE(Shown("AdMenuButton"));
        EXPECT_EQ(Shown("AdQuitButton"), canQuit);
        Press("CancelButton");
        runner.Seconds(1.6);
        ASSERT_TRUE(gc.IsGameOver());
        EXPECT_TRUE(Shown("RestartButton"));
        EXPECT_TRUE(Shown("MenuButton"));
        EXPECT_EQ(Shown("QuitButton"), canQuit);
    }
}

TEST_F(PlayerTest, AnUnansweredCountdownGrantsTheContinue) {
    Play(0);
    Touch(Tag::Grass, Angel());
    runner.Seconds(0.4);  // the impact, then the offer
    // The label reaches 0 while the overlay is still open; the continue is granted within the
    // second after that, not at the moment 0 appears.
    runner.Seconds(10.5);
    EXPECT_TRUE(Shown("AdMenuUI"));
    EXPECT_EQ(runner.LabelText("ResumeTimerText"), "0");
    runner.Seconds(1.0);
    EXPECT_FALSE(Shown("AdMenuUI"));
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    EXPECT_FALSE(ControllerOf(runner).IsGameOver());
}

TEST_F(PlayerTest, TheCountdownStandsStillWhileThePlayerIsAway) {
    GameController& gc = Play(0);
    Touch(Tag::Grass, Angel());
    runner.Seconds(0.4);  // the impact, then the offer
    ASSERT_TRUE(Shown("AdMenuUI"));
    runner.Seconds(2.05);
    ASSERT_EQ(runner.LabelText("ResumeTimerText"), "8");
    runner.FocusAt(0, false);
    // Three times the length of the countdown, so one that went on in the background would have
    // run out.
    runner.Seconds(30.0);
    EXPECT_TRUE(Shown("AdMenuUI")) << "nothing is granted while the window is away";
    EXPECT_EQ(runner.LabelText("ResumeTimerText"), "8");
    EXPECT_EQ(runner.services().time.timeScale, 0.0f);
    EXPECT_TRUE(PauseMenu::GameIsPaused);
    EXPECT_FALSE(Shown("PauseMenuUI")) << "the overlay stays the only panel";
    runner.FocusAt(0, true);
    runner.Seconds(1.0);
    EXPECT_EQ(runner.LabelText("ResumeTimerText"), "7") << "the countdown goes on where it stood";
    EXPECT_TRUE(Shown("AdMenuUI"));
    // The label stood at 7, so 8.5 s cover the rest and the last second at 0.
    runner.Seconds(8.5);
    EXPECT_FALSE(Shown("AdMenuUI")) << "and grants the continue once it has run out";
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    EXPECT_FALSE(gc.IsGameOver());
}

TEST_F(PlayerTest, TheGameOverLinesAreHiddenWhilePlaying) {
    Play();
    for (const char* name : {"RunScore", "RunLevel", "BestScore", "BestLevel"}) {
        const GameObject* o = runner.Find(name);
        ASSERT_NE(o, nullptr) << name;
        // The text component is checked here and not Shown, which looks only at whether the object
        // is active and would miss a line hidden by its disabled text.
        EXPECT_FALSE(o->GetComponent<engine::Text>()->enabled()) << name;
    }
    EXPECT_FALSE(Shown("NewBestScore"));
    EXPECT_FALSE(Shown("NewBestLevel"));
    EXPECT_TRUE(Shown("PauseButton"));
}

TEST_F(PlayerTest, TheFirstRunShowsItsHintOnceUntilTheFirstTap) {
    Play();
    EXPECT_TRUE(Shown("FirstRunHint"));
    EXPECT_EQ(runner.LabelText("FirstRunHintText"), "Tap: both balls swing across.\nHold: they stay crossed.\nThe angel may cross +, the demon −.");
    // Written when the hint appears and not at the tap, so a player who leaves before tapping does
    // not get it again.
    EXPECT_EQ(runner.store().GetInt("first_run_hint_shown", 0), 1) << "remembered as soon as it shows";
    runner.Tap(runner.CanvasToScreen({540, 540}));  // on the hint itself: the tap is the game's
    runner.Seconds(0.4);
    EXPECT_FALSE(Shown("FirstRunHint"));
    EXPECT_LT(X(Angel()), 5.0f) << "and it pushed the pair";
    // A later run shows it no more; an untouched first run loses it after a few seconds.
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    runner.Seconds(0.5);
    EXPECT_FALSE(Shown("FirstRunHint"));
    // Clearing the mark makes the next load a first run again. This time nothing is tapped: the
    // hint is there after 1 s and gone by 6.5 s.
    runner.store().SetInt("first_run_hint_shown", 0);
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    runner.Seconds(1.0);
    EXPECT_TRUE(Shown("FirstRunHint"));
    runner.Seconds(5.5);
    EXPECT_FALSE(Shown("FirstRunHint"));
}

TEST_F(PlayerTest, ALifePickUpAfterAContinueSavesTheNextContact) {
    Play(0);
    Touch(Tag::Grass, Angel());
    runner.Seconds(0.4);  // the impact, then the offer
    Press("AdResumeButton");
    // Outlasts the recovery period that the continue grants, so the contact at the end of the test
    // really counts.
    runner.Seconds(3.5);
    GameObject& live = runner.scene().CreateObject("TestLive");
    live.setTag(Tag::Live);
    live.transform().setPosition(Demon().transform().position());
    // The pick-up is built from 3D parts, unlike the blocks of the Block helper, which have a 2D
    // body and collider.
    live.AddComponent<Rigidbody3D>();
    live.AddComponent<SphereCollider3D>().radius = 0.5f;
    auto& look = live.AddComponent<Renderer>();
    runner.Seconds(0.5);
    EXPECT_EQ(Lives(), 1);
    // Halfway through a fade of one second the alpha is about 0.5. The tolerance of 0.11 allows
    // for the time until the contact is noticed.
    EXPECT_NEAR(look.material.color.a, 0.5f, 0.11f) << "the pick-up fades over a second";
    runner.Seconds(0.6);
    EXPECT_LE(look.material.color.a, 0.01f);
    // The continue has been used, so with the counter at zero this contact would end the run. It
    // takes the picked-up life instead, from 1 to 0.
    Touch(Tag::Grass, Angel());
    EXPECT_EQ(Lives(), 0);
    EXPECT_FALSE(ControllerOf(runner).IsGameOver());
}

TEST_F(PlayerTest, PauseTogglesAndStopsAtTheGameOver) {
    GameController& gc = Play();
    const int score = gc.Score;
    Press("PauseButton");
    runner.Seconds(0.2);
    EXPECT_TRUE(Shown("PauseMenuUI"));
    EXPECT_EQ(runner.services().time.timeScale, 0.0f);
    runner.Seconds(2.0);
    EXPECT_EQ(gc.Score, score) << "no points while paused";
    // The same button closes the panel again; ResumeButton is not the only way back.
    Press("PauseButton");
    runner.Seconds(0.2);
    EXPECT_FALSE(Shown("PauseMenuUI"));
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    // The window losing focus pauses, and regaining it does not resume.
    runner.FocusAt(0, false);
    runner.Seconds(0.1);
    EXPECT_TRUE(Shown("PauseMenuUI"));
    runner.FocusAt(0, true);
    runner.Seconds(0.1);
    EXPECT_TRUE(Shown("PauseMenuUI"));
    Press("ResumeButton");
    runner.Seconds(0.1);
    EXPECT_FALSE(Shown("PauseMenuUI"));
    // The back key goes from play to the panel and from the panel back to play.
    runner.BackAt(0);
    runner.Seconds(0.1);
    EXPECT_TRUE(Shown("PauseMenuUI"));
    runner.BackAt(0);
    runner.Seconds(0.1);
    EXPECT_FALSE(Shown("PauseMenuUI"));
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    gc.GameOver();
    runner.Frame();
    EXPECT_FALSE(Shown("PauseButton")) << "the button goes with the run";
    // Called directly because the button is hidden by now, which shows that Pause itself does
    // nothing after the game over.
    runner.scene().FindObjectOfType<PauseMenu>()->Pause();
    runner.Seconds(0.2);
    EXPECT_FALSE(Shown("PauseMenuUI")) << "nothing to pause after the game over";
    // From the game-over screen the back key leads to the menu.
    runner.BackAt(0);
    runner.Seconds(0.1);
    EXPECT_EQ(runner.scene().name(), SceneName::StartGameUI);
}

TEST_F(PlayerTest, PressesOnTheButtonsAndPanelsNeverPushTheFigures) {
    runner.store().SetInt("sound_enable", 1);
    Play();
    // The positions alone could miss a push whose swing has already ended. The jump count cannot,
    // as it stays raised after the figures are back.
    const auto atRest = [&](const char* when) {
        EXPECT_NEAR(X(Angel()), 9.4f, 0.01f) << when;
        EXPECT_NEAR(X(Demon()), 0.6f, 0.01f) << when;
        EXPECT_EQ(runner.audio().PlayCount("jump"), 0) << when;
    };
    const auto centre = [&](const std::string& name) {
        return runner.CanvasToScreen(runner.Find(name)->GetComponent<RectTransform>()->WorldRect().center());
    };
    // Pointer taps: pause, resume; pause, a tap on the panel's shade, resume; a long press on
    // pause released over the field.
    Press("PauseButton");
    runner.Seconds(0.3);
    ASSERT_TRUE(Shown("PauseMenuUI"));
    Press("ResumeButton");
    runner.Seconds(1.0);
    ASSERT_FALSE(Shown("PauseMenuUI"));
    atRest("after pause and resume");
    Press("PauseButton");
    runner.Seconds(0.2);
    runner.Tap(runner.CanvasToScreen({540, 1500}));
    runner.Seconds(0.2);
    Press("ResumeButton");
    runner.Seconds(1.0);
    atRest("after a tap on the pause panel");
    // The press begins on the button and ends over the field, so it must count neither as a click
    // nor as a hold that jumps on release.
    runner.PressAt(0, centre("PauseButton"));
    runner.ReleaseAt(0.8, Middle());
    runner.Seconds(1.5);
    EXPECT_FALSE(Shown("PauseMenuUI")) << "released away from the button: no click";
    atRest("after a long press that began on the button");
    // Touches, which the phone also reports as the pointer.
    runner.TouchBeginAt(0, 0, centre("PauseButton"));
    runner.TouchEndAt(0.05, 0, centre("PauseButton"));
    runner.Seconds(0.3);
    ASSERT_TRUE(Shown("PauseMenuUI"));
    runner.TouchBeginAt(0, 0, centre("ResumeButton"));
    runner.TouchEndAt(0.05, 0, centre("ResumeButton"));
    runner.Seconds(1.0);
    EXPECT_FALSE(Shown("PauseMenuUI"));
    atRest("after touching pause and resume");
    // A tap on the field still pushes.
    runner.Tap(Middle());
    runner.Seconds(0.4);
    EXPECT_LT(X(Angel()), 5.0f);
    EXPECT_EQ(runner.audio().PlayCount("jump"), 1);
}

TEST_F(PlayerTest, InARunKeysPushTheFiguresAndOnThePanelTheyMoveTheFocus) {
    runner.store().SetInt("sound_enable", 1);
    Play();
    // An empty string stands for no focus, so both cases can be compared as names.
    const auto focus = [&] {
        const engine::Component* c = runner.scene().uiInput().focused();
        return c ? c->gameObject().name() : std::string();
    };
    // The mouse pointer rests on the pause button: Space still pushes, and arrows show no focus.
    runner.PointerMoveAt(0, runner.CanvasToScreen(runner.Find("PauseButton")->GetComponent<RectTransform>()->WorldRect().center()));
    runner.NavigateAt(0.01, engine::NavKey::Down);
    // Sent after the arrow key. Had the arrow or the resting pointer put the focus on the pause
    // button, this key would open the panel instead of pushing the pair.
    runner.KeyTapAt(0.02);
    runner.Seconds(0.4);
    EXPECT_FALSE(Shown("PauseMenuUI"));
    EXPECT_EQ(focus(), "");
    EXPECT_LT(X(Angel()), 5.0f) << "the key pushed the pair";
    EXPECT_EQ(runner.audio().PlayCount("jump"), 1);
    // Lets the pair swing back to its sides, so the position check after resuming starts from
    // rest.
    runner.Seconds(2.5);
    // On the pause panel the keys walk its buttons, and resuming by key pushes nothing.
    runner.BackAt(0);
    runner.Seconds(0.1);
    ASSERT_TRUE(Shown("PauseMenuUI"));
    runner.NavigateAt(0, engine::NavKey::Down);
    runner.NavigateAt(0.05, engine::NavKey::Down);
    runner.Seconds(0.1);
    EXPECT_EQ(focus(), "ResumeButton");
    runner.KeyTapAt(0);
    runner.Seconds(1.0);
    EXPECT_FALSE(Shown("PauseMenuUI"));
    EXPECT_EQ(runner.audio().PlayCount("jump"), 1) << "resuming by key is no jump";
    EXPECT_NEAR(X(Angel()), 9.4f, 0.01f);
    EXPECT_EQ(focus(), "") << "back in the run, no focus is shown";
}

TEST_F(PlayerTest, PausingDuringTheDeathSequenceHoldsIt) {
    GameController& gc = Play(0);
    Touch(Tag::Grass, Angel());
    runner.Seconds(0.4);  // the impact, then the offer
    Press("CancelButton");
    runner.Seconds(0.3);
    runner.scene().FindObjectOfType<PauseMenu>()->Pause();
    // Twice as long as the whole death sequence, so it would have ended during the pause if it did
    // not stand still.
    runner.Seconds(3.0);
    EXPECT_FALSE(gc.IsGameOver());
    runner.scene().FindObjectOfType<PauseMenu>()->Resume();
    // Together with the 0.3 s before the pause this makes 1.6 s, the time other tests give the
    // sequence: it goes on where it stopped and does not start again.
    runner.Seconds(1.3);
    EXPECT_TRUE(gc.IsGameOver());
}

TEST_F(PlayerTest, ANewRunAfterLeavingFromThePauseMenuStartsUnpaused) {
    Play();
    Press("PauseButton");
    runner.Seconds(0.2);
    ASSERT_EQ(runner.services().time.timeScale, 0.0f);
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    runner.Frame();
    EXPECT_EQ(runner.services().time.timeScale, 1.0f);
    // A static flag outlives the scene it was set in, so a new run has to clear it, just as it has
    // to put the time scale back to 1.
    EXPECT_FALSE(PauseMenu::GameIsPaused);
}

TEST_F(PlayerTest, RecordsAreStoredOnlyWhenBeatenAndTheScreenShowsThem) {
    struct Case {
        int score, level;
        // What the store must hold afterwards. It starts with 250 and 12, and each value is judged
        // by itself: 300 points at level 9 raise the score record and leave level 12 alone.
        int storedScore, storedLevel;
        const char* bestScoreLabel;
        const char* bestLevelLabel;
        bool newBestScore, newBestLevel;
    };
    const Case cases[] = {
        {120, 5, 250, 12, "BEST SCORE: 250", "BEST LEVEL: 12", false, false},
        {300, 9, 300, 12, "BEST SCORE: 300", "BEST LEVEL: 12", true, false},
        {250, 13, 250, 13, "BEST SCORE: 250", "BEST LEVEL: 13", false, true},  // equal is no new best
    };
    for (const Case& c : cases) {
        SetUp();
        twinfalltest::FreshProcess(&service);
        // Written after the fresh start and before Play, so the run begins with these records
        // already in the store.
        runner.store().SetInt("best_score", 250);
        runner.store().SetInt("best_level", 12);
        GameController& gc = Play();
        gc.Score = c.score;
        gc.Level = c.level;
        gc.GameOver();
        runner.Frame();
        EXPECT_EQ(runner.store().GetInt("best_score", 0), c.storedScore);
        EXPECT_EQ(runner.store().GetInt("best_level", 0), c.storedLevel);
        EXPECT_EQ(runner.LabelText("BestScore"), c.bestScoreLabel);
        EXPECT_EQ(runner.LabelText("BestLevel"), c.bestLevelLabel);
        EXPECT_EQ(runner.LabelText("RunScore"), "points: " + std::to_string(c.score));
        EXPECT_EQ(runner.LabelText("RunLevel"), "Level: " + std::to_string(c.level));
        EXPECT_TRUE(Shown("RunScore") && Shown("RunLevel"));
        EXPECT_EQ(Shown("NewBestScore"), c.newBestScore) << c.score;
        EXPECT_EQ(Shown("NewBestLevel"), c.newBestLevel) << c.level;
        EXPECT_FALSE(Shown("PauseButton")) << "nothing to pause on the game-over screen";
        EXPECT_EQ(runner.Find("Angel"), nullptr) << "the figures are gone";
    }
}

TEST_F(PlayerTest, ARecordStoredMeanwhileByAnotherCopyOfTheGameIsNotLowered) {
    // Started while the store holds no record. A game over that compared only with what was known
    // at the start would take 188 for a new best and overwrite 222, so the store has to be read
    // again at the end.
    GameController& gc = Play();
    // A second copy on the same data folder ends its run with 222 after this one has started.
    runner.store().SetInt("best_score", 222);
    runner.store().SetInt("best_level", 9);
    gc.Score = 188;
    gc.Level = 4;
    gc.GameOver();
    runner.Frame();
    EXPECT_EQ(runner.store().GetInt("best_score", 0), 222);
    EXPECT_EQ(runner.store().GetInt("best_level", 0), 9);
}

TEST_F(PlayerTest, LeavingForTheMenuKeepsTheRunsRecordsAndQuittingDoesNot) {
    GameController& gc = Play();
    gc.Score = 77;
    gc.Level = 3;
    Press("PauseButton");
    runner.Seconds(0.1);
    // Quitting comes first, while the store is still empty: the 0 read below is the default given
    // to GetInt. The request does not end the test, so the same run can then leave for the menu
    // and store its 77 points and level 3.
    gc.QuitGame();
    EXPECT_TRUE(runner.app().quitRequested());
    EXPECT_EQ(runner.store().GetInt("best_score", 0), 0);
    gc.GoToMenu();
    EXPECT_EQ(runner.store().GetInt("best_score", 0), 77);
    EXPECT_EQ(runner.store().GetInt("best_level", 0), 3);
}

}  // namespace
