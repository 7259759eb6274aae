/*
 * Drives a Swipe component with scripted pointer and touch input in a headless scene and checks
 * what a consumer polling it in every physics step would see. The fixture builds a scene holding
 * the detector and a Reader, which turns the detector's answers into a string with one entry per
 * step. Tests queue input with delays, let simulated time run, then count or search letters in
 * that string, so nothing can be checked before the runner has advanced past the queued input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Headless.h"
#include "engine/Scene.h"
#include "player/Swipe.h"

using namespace engine;
using twinfall::Swipe;

namespace {

/// Reads the detector after it in every physics step, as a consumer would, and writes one
/// letter per step: U for SwipeUp, L and R for the swipes, h while HoldOn, . for nothing.
class Reader : public ComponentOf<Reader> {
public:
    Ref<Swipe> swipe;
    bool callAllDone = false;
    std::string steps;
    std::vector<Vector2> deltas;
    void FixedUpdate() override {
        Swipe& s = *swipe;
        std::string c;
        if (s.SwipeUp()) c += 'U';
        if (s.SwipeLeft()) c += 'L';
        if (s.SwipeRight()) c += 'R';
        if (s.HoldOn()) c += 'h';
        // Signals of the same step share brackets, as in [UL]. Count still finds each letter, but
        // string positions equal step numbers only while no earlier step was bracketed.
        steps += c.empty() ? "." : c.size() == 1 ? c : "[" + c + "]";
        deltas.push_back(s.SwipeDelta());
        // Comes after the recording, so this step's entry is not affected by it.
        if (callAllDone) s.AllDone();
    }
};

class SwipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner.engine().RegisterScene("Swipe", [](Scene& s) {
            auto& swipe = s.CreateObject("Swipe").AddComponent<Swipe>();
            s.CreateObject("Reader").AddComponent<Reader>().swipe = swipe.ref<Swipe>();
        });
        runner.Load("Swipe");
        runner.Frame();
        reader = runner.scene().FindObjectOfType<Reader>();
        // Drops the warm-up frame's steps, so index 0 is the first step of the test itself; deltas
        // keeps its warm-up values.
        reader->steps.clear();
    }
    /// Number of letters of a kind.
    int Count(char c) const { return static_cast<int>(std::count(reader->steps.begin(), reader->steps.end(), c)); }
    HeadlessRunner runner;
    Reader* reader = nullptr;
    const Vector2 at{270, 300};
};

TEST_F(SwipeTest, AQuickTapGivesOneReleaseAndNoHold) {
    runner.Tap(at, 0.1);
    runner.Seconds(0.5);
    EXPECT_EQ(Count('U'), 1) << reader->steps;
    EXPECT_EQ(Count('h'), 0) << reader->steps;
}

TEST_F(SwipeTest, AKeptPressHoldsAfterAFifthOfASecondAndItsReleaseTaps) {
    runner.PressAt(0, at);
    runner.ReleaseAt(1.0, at);
    runner.Seconds(1.5);
    const std::string& s = reader->steps;
    const auto firstHold = s.find('h');
    ASSERT_NE(firstHold, std::string::npos) << s;
    EXPECT_GE(firstHold, 8u) << "0.2 s of pressing is ten 0.02 s steps: " << s;
    EXPECT_LE(firstHold, 10u) << s;
    // The first dot after the hold must directly follow the U: in "hhhU." the U is at 3 and the
    // dot at 4. A gap in the hold would put a dot earlier.
    EXPECT_EQ(s.find('.', firstHold), s.find('U') + 1) << "held without a break until the release: " << s;
    EXPECT_EQ(Count('U'), 1) << s;
}

TEST_F(SwipeTest, DragsLongerThanFiftyPixelsAreSwipesOnlyWhenMainlyHorizontal) {
    struct Case {
        Vector2 move;
        const char* swipes;  // the letters seen while dragging
    };
    const Case cases[] = {
        {{-60, 10}, "L"},
        {{60, -10}, "R"},
        {{0, 60}, ""},       // mainly vertical: ignored, the drag still ends
        {{50, 0}, ""},       // exactly 50 pixels is no swipe
        {{-30, -30}, ""},    // 42 pixels
    };
    for (const Case& c : cases) {
        // A fresh scene gives every case a new Reader with an empty string.
        SetUp();
        runner.PressAt(0, at);
        // Repeats the press position, so the later move is the only displacement the drag sees.
        runner.services().input.QueuePointerMove(at);
        runner.Seconds(0.05);
        runner.services().input.QueuePointerMove(at + c.move);
        runner.Seconds(0.1);
        std::string seen;
        for (char ch : reader->steps) {
            if (ch == 'L' || ch == 'R') seen += ch;
        }
        EXPECT_EQ(seen, c.swipes) << c.move.x << "," << c.move.y << ": " << reader->steps;
        runner.ReleaseAt(0, at + c.move);
        runner.Seconds(0.1);
        EXPECT_EQ(Count('U'), 1) << "the release still taps: " << reader->steps;
    }
}

TEST_F(SwipeTest, ACancelledTouchEndsTheDragWithARelease) {
    runner.TouchBeginAt(0, 0, at);
    // Cancelled at 0.1 s, half the 0.2 s a hold needs, so no h may appear.
    runner.TouchCancelAt(0.1, 0);
    runner.Seconds(0.3);
    EXPECT_EQ(Count('U'), 1) << reader->steps;
    EXPECT_EQ(Count('h'), 0) << reader->steps;
}

TEST_F(SwipeTest, ATouchReportedAlsoAsThePointerHoldsAndItsEndTaps) {
    runner.TouchBeginAt(0, 0, at);
    runner.TouchEndAt(0.6, 0, at);
    runner.Seconds(1.0);
    EXPECT_NE(reader->steps.find('h'), std::string::npos) << reader->steps;
    EXPECT_EQ(Count('U'), 1) << reader->steps;
    // The run goes on 0.4 s after the touch ends, about twenty steps in which a stuck hold would
    // show.
    EXPECT_EQ(reader->steps.back(), '.') << "the hold ends with the touch: " << reader->steps;
}

TEST_F(SwipeTest, AConsumerThatClearsEveryStepNeverSeesSwipesButStillTapsAndHolds) {
    reader->callAllDone = true;
    runner.PressAt(0, at);
    runner.services().input.QueuePointerMove(at);
    runner.Seconds(0.05);
    runner.services().input.QueuePointerMove(at + Vector2{-80, 0});
    runner.ReleaseAt(0.6, at + Vector2{-80, 0});
    runner.Seconds(1.0);
    EXPECT_EQ(Count('L'), 0) << reader->steps;
    EXPECT_EQ(Count('U'), 1) << reader->steps;
    EXPECT_NE(reader->steps.find('h'), std::string::npos) << reader->steps;
    for (Vector2 d : reader->deltas) EXPECT_EQ(d, Vector2(0, 0));
}

TEST_F(SwipeTest, SwipeHorizontalSwallowsOneRelease) {
    runner.scene().FindObjectOfType<Swipe>()->SetSwipeHorizontal(true);
    runner.Tap(at, 0.05);
    runner.Seconds(0.2);
    EXPECT_EQ(Count('U'), 0) << reader->steps;
    // The first release has reset the flag, which is why the second, identical tap counts.
    EXPECT_FALSE(runner.scene().FindObjectOfType<Swipe>()->SwipeHorizontal());
    runner.Tap(at, 0.05);
    runner.Seconds(0.2);
    EXPECT_EQ(Count('U'), 1) << reader->steps;
}

}  // namespace
