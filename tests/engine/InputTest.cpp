/*
 * Schedules presses and touches on a headless runner and checks what components then read from
 * Input. The first tests use a component that adds one entry a frame to two journals, which are
 * compared with the expected sequence. The later ones count what FixedUpdate sees at three frame
 * times, where a frame may hold no physics step or several, and then add a canvas that claims
 * presses for itself. Event times are in seconds from the moment of scheduling, so events are
 * queued first and the frames that play them run afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSteps.h"
#include "TestScene.h"

using namespace engine;
using enginetest::LoadTestScene;

namespace {

/// Writes one letter per frame: D down, U up, H held, - nothing; and the first touch's phase.
class InputJournal : public ComponentOf<InputJournal> {
public:
    std::string pointer;
    std::vector<std::string> touches;
    void Update() override {
        const Input& in = services().input;
        char c = '-';
        // Both edges can be true in one frame, so this is tested before either alone; otherwise
        // such a tap would be written as a plain D.
        if (in.GetMouseButtonDown(0) && in.GetMouseButtonUp(0)) c = 'T';
        else if (in.GetMouseButtonDown(0)) c = 'D';
        else if (in.GetMouseButtonUp(0)) c = 'U';
        else if (in.GetMouseButton(0)) c = 'H';
        pointer += c;
        if (in.touchCount() == 0) {
            // A frame without a touch still gets an entry, so an index in the list is a frame
            // number, and GetTouch(0) is not reached when there is no touch.
            touches.push_back("none");
            return;
        }
        // Indexed by the numeric value of the phase, so the order must match TouchPhase.
        static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
        touches.push_back(names[static_cast<int>(in.GetTouch(0).phase)]);
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestScene(runner, [](Scene& s) { s.CreateObject("J").AddComponent<InputJournal>(); });
        runner.Frame();  // the journal starts
        journal = runner.scene().FindObjectOfType<InputJournal>();
        // The starting frame has left its own entries; without them the first entry belongs to the
        // first frame a test runs.
        journal->pointer.clear();
        journal->touches.clear();
    }
    HeadlessRunner runner;
    InputJournal* journal = nullptr;
    // Has to equal the runner's default frame time, because the tests aim events at frames by
    // multiples of it.
    const double frame = 1.0 / 60.0;
};

TEST_F(InputTest, APressIsDownForOneFrameHeldUntilTheReleaseAndUpForOneFrame) {
    // An event at n * frame shows in the n-th frame run from here: the press gives D in the
    // second, the release U in the sixth.
    runner.PressAt(2 * frame, {10, 10});
    runner.ReleaseAt(6 * frame, {10, 10});
    runner.Frames(9);
    EXPECT_EQ(journal->pointer, "-DHHHU---");
}

TEST_F(InputTest, APressAndReleaseInsideOneFrameShowBothEdges) {
    runner.PressAt(frame * 0.2, {10, 10});
    runner.ReleaseAt(frame * 0.6, {10, 10});
    runner.Frames(3);
    EXPECT_EQ(journal->pointer, "T--");
}

TEST_F(InputTest, ATouchGoesThroughItsPhasesAndIsGoneAfterItEnds) {
    runner.TouchBeginAt(frame, 0, {100, 100});
    runner.TouchMoveAt(3 * frame, 0, {140, 100});
    runner.TouchEndAt(5 * frame, 0, {140, 100});
    runner.TouchBeginAt(7 * frame, 1, {50, 50});
    runner.TouchCancelAt(8 * frame, 1);
    runner.Frames(10);
    const std::vector<std::string> expected{"began", "stationary", "moved", "stationary", "ended",
                                            "none",  "began",      "canceled", "none", "none"};
    EXPECT_EQ(journal->touches, expected);
}

TEST_F(InputTest, ATouchReportsTheTimeSinceItWasLastReported) {
    runner.TouchBeginAt(frame, 0, {100, 100});
    runner.Frames(1);
    // The frame that reports the beginning has no earlier report to measure from, hence zero; the
    // next one is a whole frame later.
    EXPECT_FLOAT_EQ(runner.services().input.GetTouch(0).deltaTime, 0.0f);
    runner.Frames(1);
    EXPECT_FLOAT_EQ(runner.services().input.GetTouch(0).deltaTime, static_cast<float>(frame));
}

TEST_F(InputTest, ReleaseAllLetsGoOfAHeldButton) {
    runner.PressAt(0, {1, 1});
    runner.Frames(2);
    enginetest::ReleaseAll(runner.services().input);  // the device went away between two frames
    runner.Frames(1);
    EXPECT_EQ(journal->pointer, "DHU");
    EXPECT_FALSE(runner.services().input.GetMouseButton(0));
}

}  // namespace

namespace {

/// Counts the edges that physics steps see.
class StepEdges : public ComponentOf<StepEdges> {
public:
    // downs, ups, touchBegins and touchEnds count edges, while held and touches grow with each
    // step during which the button or a touch is there.
    int downs = 0, ups = 0, held = 0, touches = 0, touchBegins = 0, touchEnds = 0, steps = 0;
    void FixedUpdate() override {
        const Input& in = services().input;
        ++steps;
        downs += in.GetMouseButtonDown(0);
        ups += in.GetMouseButtonUp(0);
        held += in.GetMouseButton(0);
        touches += in.touchCount();
        for (int i = 0; i < in.touchCount(); ++i) {
            touchBegins += in.GetTouch(i).phase == TouchPhase::Began;
            touchEnds += in.GetTouch(i).phase == TouchPhase::Ended;
        }
    }
};

TEST(StepInputTest, EveryEdgeReachesExactlyOnePhysicsStepWhateverTheFrameRate) {
    // 100 frames a second leaves every other frame without a step; 20 gives two or three steps
    // to each frame.
    for (float frameTime : {0.01f, 1.0f / 60.0f, 0.05f}) {
        HeadlessOptions options;
        options.frameTime = frameTime;
        // Keeps the touches below out of the pointer's counts, which would otherwise exceed the 20
        // scheduled presses.
        options.touchAlsoPointer = false;
        HeadlessRunner runner(options);
        LoadTestScene(runner, [](Scene& s) { s.CreateObject("E").AddComponent<StepEdges>(); });
        runner.Frame();
        for (int i = 0; i < 20; ++i) {
            const double t = i * 0.137;  // lands on frames with and without steps
            runner.PressAt(t, {1, 1});
            // Press and release are 0.01 s apart, half a step, so both often fall between the same
            // two steps and must still be delivered.
            runner.ReleaseAt(t + 0.01, {1, 1});
            runner.TouchBeginAt(t + 0.05, 0, {1, 1});
            runner.TouchEndAt(t + 0.06, 0, {1, 1});
        }
        runner.Seconds(4.0);
        const StepEdges* e = runner.scene().FindObjectOfType<StepEdges>();
        EXPECT_EQ(e->downs, 20) << frameTime;
        EXPECT_EQ(e->ups, 20) << frameTime;
        EXPECT_EQ(e->touchEnds, 20) << frameTime;
        EXPECT_LE(e->touchBegins, 20) << frameTime;  // a touch begun and ended between two steps shows its end only
        // 4 s at 0.02 s a step is 200; the tolerance covers the steps of the starting frame, which
        // are counted too, and rounding.
        EXPECT_NEAR(e->steps, 200, 3) << frameTime;
    }
}

TEST(StepInputTest, PressesOnTheInterfaceAreItsOwnAndStepsNeverSeeThem) {
    // A button over the left half of the canvas and a panel that takes hits over the top of the
    // right half; the rest of the right half is open field.
    for (float frameTime : {0.01f, 1.0f / 60.0f, 0.05f}) {
        HeadlessOptions options;
        options.frameTime = frameTime;
        HeadlessRunner runner(options);
        int clicks = 0;
        LoadTestScene(runner, [&](Scene& s) {
            s.CreateObject("E").AddComponent<StepEdges>();
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& button = s.CreateObject("Button", &canvas);
            auto& rect = button.AddComponent<RectTransform>();
            // Centred at x -270 and 540 wide, the button spans x -540 to 0; the panel, centred at
            // (270, 480), spans 0 to 540 and y 0 to 960.
            rect.anchoredPosition = {-270, 0};
            rect.sizeDelta = {540, 1920};
            button.AddComponent<Button>().AddListener([&] { ++clicks; });
            GameObject& panel = s.CreateObject("Panel", &canvas);
            auto& panelRect = panel.AddComponent<RectTransform>();
            panelRect.anchoredPosition = {270, 480};
            panelRect.sizeDelta = {540, 960};
            panel.AddComponent<Image>().raycastTarget = true;
        });
        runner.Frame();
        const Vector2 onButton{100, 480}, onPanel{400, 800}, onField{400, 200};
        struct Press {
            Vector2 from, to;
            double length;
            bool touch;
        };
        // Three of these end in a click: the two short presses and the touch that begin and end on
        // the button. The two slides off it and the press on the panel do not.
        const Press presses[] = {
            {onButton, onButton, 0.004, false},  // pressed and released within one frame
            {onButton, onButton, 0.05, false},
            {onButton, onField, 0.6, false},     // a long press that slides off the button
            {onPanel, onPanel, 0.05, false},
            {onButton, onButton, 0.05, true},
            {onButton, onField, 0.4, true},
        };
        double t = 0.05;
        for (const Press& p : presses) {
            if (p.touch) {
                runner.TouchBeginAt(t, 0, p.from);
                runner.TouchMoveAt(t + p.length * 0.5, 0, p.to);
                runner.TouchEndAt(t + p.length, 0, p.to);
            } else {
                runner.PressAt(t, p.from);
                runner.ReleaseAt(t + p.length, p.to);
            }
            // The 0.3 s gap is about 15 steps, so one press is over well before the next begins.
            t += p.length + 0.3;
        }
        runner.Seconds(t + 0.2);
        const StepEdges* e = runner.scene().FindObjectOfType<StepEdges>();
        // The slides end over the open field, yet even their later part is hidden from steps:
        // where a press begins decides whose it is.
        EXPECT_EQ(e->downs + e->ups + e->held, 0) << frameTime;
        EXPECT_EQ(e->touches, 0) << frameTime;
        EXPECT_EQ(clicks, 3) << frameTime << ": the taps released on the button click it";
        // The field still gets its presses, and a press on it held over the button stays its own.
        runner.PressAt(0, onField);
        runner.ReleaseAt(0.3, onButton);
        runner.TouchBeginAt(0.5, 0, onField);
        runner.TouchEndAt(0.55, 0, onField);
        runner.Seconds(0.8);
        // The counters were still zero. One down comes from the press and one from the touch,
        // which also acts as the pointer under the default options.
        EXPECT_EQ(e->downs, 2) << frameTime;
        EXPECT_EQ(e->ups, 2) << frameTime;
        EXPECT_EQ(e->touchEnds, 1) << frameTime;
        EXPECT_GT(e->held, 0) << frameTime;
        EXPECT_EQ(clicks, 3) << frameTime;
    }
}

}  // namespace
