/*
 * Checks when coroutines resume and when they end, by letting simulated time pass in a headless
 * runner. Components start their routines from Start, and the routines leave counters or marks
 * behind. A test builds its scene through LoadTestScene, advances it with Seconds or Frame, then
 * reads what was left on the component. Scaled waits resume inside physics steps, so some results
 * are held against step counts as well as seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Log.h"

#include <stdexcept>

using namespace engine;
using enginetest::LoadTestScene;

namespace {

/// Counts the steps of two routines: one on scaled time, one on real time.
class Ticker : public ComponentOf<Ticker> {
public:
    int scaledTicks = 0;
    int realTicks = 0;
    // Set by Scaled ahead of its first co_await, so Start can tell that StartCoroutine ran the
    // routine up to that wait before returning.
    bool firstStepRan = false;
    void Start() override {
        StartCoroutine(Scaled());
        EXPECT_TRUE(firstStepRan) << "a routine's first step runs inside StartCoroutine";
        StartCoroutine(Real());
    }

private:
    Routine Scaled() {
        firstStepRan = true;
        for (;;) {
            // The wait stands before the count, so a tick means a finished half second and nothing
            // is counted at the start.
            co_await WaitForSeconds(0.5f);
            ++scaledTicks;
        }
    }
    Routine Real() {
        for (;;) {
            co_await WaitForSecondsRealtime(0.5f);
            ++realTicks;
        }
    }
};

/// A routine of numbered steps that records where each one ran: the physics steps run so far and
/// whether it ran inside one.
class Steps : public ComponentOf<Steps> {
public:
    struct Mark {
        long steps;
        bool inStep;
    };
    std::vector<Mark> at;
    void Start() override { StartCoroutine(Run()); }

private:
    void Note() { at.push_back({services().time.fixedStepCount(), services().time.inFixedStep()}); }
    // Marks 0 to 3 are taken at the start, after one second, after the next frame and after a zero
    // wait; the test reads them by these positions.
    Routine Run() {
        Note();
        co_await WaitForSeconds(1.0f);
        Note();
        co_await NextFrame{};
        Note();
        co_await WaitForSeconds(0.0f);
        Note();
    }
};

TEST(RoutineTest, ScaledWaitsStandAtTimeScaleZeroWhileRealWaitsRun) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("T").AddComponent<Ticker>(); });
    // Ticks fall at 0.5 and 1.0 s; the extra 0.1 s keeps the check away from the moment of a tick.
    runner.Seconds(1.1);
    Ticker* t = runner.scene().FindObjectOfType<Ticker>();
    EXPECT_EQ(t->scaledTicks, 2);
    EXPECT_EQ(t->realTicks, 2);
    runner.services().time.timeScale = 0.0f;
    runner.Seconds(2.0);
    EXPECT_EQ(t->scaledTicks, 2) << "paused: scaled waits stand still";
    // Real time has reached 1.1 + 2.0 = 3.1 s, which holds six half seconds.
    EXPECT_EQ(t->realTicks, 6);
    runner.services().time.timeScale = 1.0f;
    runner.Seconds(1.0);
    // Scaled time has reached 1.1 + 1.0 = 2.1 s, so the ticks at 1.5 and 2.0 s have been added.
    EXPECT_EQ(t->scaledTicks, 4) << "the pending wait goes on from where it stopped";
}

TEST(RoutineTest, ScaledWaitsResumeInThePhysicsStepThatReachesThemAtAnyFrameRate) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        HeadlessOptions options;
        options.frameTime = 1.0f / fps;
        HeadlessRunner runner(options);
        LoadTestScene(runner, [](Scene& s) { s.CreateObject("S").AddComponent<Steps>(); });
        runner.Seconds(2.0);
        const auto& at = runner.scene().FindObjectOfType<Steps>()->at;
        ASSERT_EQ(at.size(), 4u) << fps;
        EXPECT_EQ(at[0].steps, 0) << fps;
        EXPECT_TRUE(at[1].inStep) << fps;
        EXPECT_EQ(at[1].steps, 50) << fps << ": one second is the 50th step, whatever the frame rate";
        EXPECT_FALSE(at[2].inStep) << fps << ": NextFrame resumes in a frame";
        EXPECT_TRUE(at[3].inStep) << fps;
        EXPECT_EQ(at[3].steps, at[2].steps + 1) << fps << ": a zero wait yields until the next step";
    }
}

TEST(RoutineTest, RoutinesEndWithTheirComponentAndWhenTheObjectIsHidden) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) {
        s.CreateObject("Destroyed").AddComponent<Ticker>();
        s.CreateObject("Hidden").AddComponent<Ticker>();
    });
    runner.Frame();
    // Two Tickers with two routines each.
    EXPECT_EQ(runner.scene().routineCount(), 4u);
    Ticker* hidden = runner.Find("Hidden")->GetComponent<Ticker>();
    runner.scene().Destroy(*runner.Find("Destroyed"));
    runner.Find("Hidden")->SetActive(false);
    runner.Frame();
    EXPECT_EQ(runner.scene().routineCount(), 0u);
    runner.Seconds(1.0);
    // A routine still alive would have ticked at 0.5 s of the second that just passed.
    EXPECT_EQ(hidden->scaledTicks, 0);
}

/// A routine whose first step stops it in one of the ways a component can, or fails.
class StopsInItsFirstStep : public ComponentOf<StopsInItsFirstStep> {
public:
    enum class How { StopAll, Hide, Throw } how = How::StopAll;
    int laterSteps = 0;
    void Start() override { StartCoroutine(Run()); }

private:
    Routine Run() {
        // Stopping or hiding does not leave this function: control runs on to the first co_await
        // below, and the routine must not be resumed from there. Only the throw ends the step at
        // once.
        if (how == How::StopAll) StopAllCoroutines();
        if (how == How::Hide) gameObject().SetActive(false);
        if (how == How::Throw) throw std::runtime_error("the level list is empty");
        for (;;) {
            co_await WaitForSeconds(0.1f);
            ++laterSteps;
        }
    }
};

TEST(RoutineTest, ARoutineStoppedOrFailingInItsFirstStepRunsNoFurther) {
    using How = StopsInItsFirstStep::How;
    for (How how : {How::StopAll, How::Hide, How::Throw}) {
        SCOPED_TRACE(static_cast<int>(how));
        Log::SetConsole(false);
        LogCapture log;
        HeadlessRunner runner;
        // The way to stop is set while the scene is built, because the routine reads it in its
        // first step.
        LoadTestScene(runner, [how](Scene& s) { s.CreateObject("Stopper").AddComponent<StopsInItsFirstStep>().how = how; });
        StopsInItsFirstStep* c = runner.Find("Stopper")->GetComponent<StopsInItsFirstStep>();
        runner.Seconds(1.0);
        Log::SetConsole(true);
        EXPECT_EQ(c->laterSteps, 0);
        EXPECT_EQ(runner.scene().routineCount(), 0u);
        if (how == How::Throw) {
            EXPECT_TRUE(log.Contains("A routine of 'Stopper' stopped on an error: the level list is empty"));
        }
    }
}

}  // namespace
