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

/// A routine of numbered steps that records when each one ran.
class Steps : public ComponentOf<Steps> {
public:
    std::vector<double> at;
    void Start() override { StartCoroutine(Run()); }

private:
    Routine Run() {
        at.push_back(services().time.time());
        co_await WaitForSeconds(1.0f);
        at.push_back(services().time.time());
        co_await NextFrame{};
        at.push_back(services().time.time());
        co_await WaitForSeconds(0.0f);
        at.push_back(services().time.time());
    }
};

TEST(RoutineTest, ScaledWaitsStandAtTimeScaleZeroWhileRealWaitsRun) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("T").AddComponent<Ticker>(); });
    runner.Seconds(1.1);
    Ticker* t = runner.scene().FindObjectOfType<Ticker>();
    EXPECT_EQ(t->scaledTicks, 2);
    EXPECT_EQ(t->realTicks, 2);
    runner.services().time.timeScale = 0.0f;
    runner.Seconds(2.0);
    EXPECT_EQ(t->scaledTicks, 2) << "paused: scaled waits stand still";
    EXPECT_EQ(t->realTicks, 6);
    runner.services().time.timeScale = 1.0f;
    runner.Seconds(1.0);
    EXPECT_EQ(t->scaledTicks, 4) << "the pending wait goes on from where it stopped";
}

TEST(RoutineTest, StepsResumeInTheFirstFrameTheirWaitIsOver) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) { s.CreateObject("S").AddComponent<Steps>(); });
    runner.Seconds(2.0);
    const auto& at = runner.scene().FindObjectOfType<Steps>()->at;
    ASSERT_EQ(at.size(), 4u);
    const double frame = 1.0 / 60.0;
    EXPECT_NEAR(at[1] - at[0], 1.0, frame);
    EXPECT_NEAR(at[2] - at[1], frame, 1e-6) << "NextFrame resumes one frame later";
    EXPECT_NEAR(at[3] - at[2], frame, 1e-6) << "a zero wait still yields until the next frame";
}

TEST(RoutineTest, RoutinesEndWithTheirComponentAndWhenTheObjectIsHidden) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) {
        s.CreateObject("Destroyed").AddComponent<Ticker>();
        s.CreateObject("Hidden").AddComponent<Ticker>();
    });
    runner.Frame();
    EXPECT_EQ(runner.scene().routineCount(), 4u);
    Ticker* hidden = runner.Find("Hidden")->GetComponent<Ticker>();
    runner.scene().Destroy(*runner.Find("Destroyed"));
    runner.Find("Hidden")->SetActive(false);
    runner.Frame();
    EXPECT_EQ(runner.scene().routineCount(), 0u);
    runner.Seconds(1.0);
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
