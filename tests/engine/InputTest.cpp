#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        if (in.GetMouseButtonDown(0) && in.GetMouseButtonUp(0)) c = 'T';
        else if (in.GetMouseButtonDown(0)) c = 'D';
        else if (in.GetMouseButtonUp(0)) c = 'U';
        else if (in.GetMouseButton(0)) c = 'H';
        pointer += c;
        if (in.touchCount() == 0) {
            touches.push_back("none");
            return;
        }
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
        journal->pointer.clear();
        journal->touches.clear();
    }
    HeadlessRunner runner;
    InputJournal* journal = nullptr;
    const double frame = 1.0 / 60.0;
};

TEST_F(InputTest, APressIsDownForOneFrameHeldUntilTheReleaseAndUpForOneFrame) {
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
    EXPECT_FLOAT_EQ(runner.services().input.GetTouch(0).deltaTime, 0.0f);
    runner.Frames(1);
    EXPECT_FLOAT_EQ(runner.services().input.GetTouch(0).deltaTime, static_cast<float>(frame));
}

TEST_F(InputTest, ReleaseAllLetsGoOfAHeldButton) {
    runner.PressAt(0, {1, 1});
    runner.Frames(2);
    runner.services().input.ReleaseAll();  // the device went away between two frames
    runner.Frames(1);
    EXPECT_EQ(journal->pointer, "DHU");
    EXPECT_FALSE(runner.services().input.GetMouseButton(0));
}

}  // namespace
