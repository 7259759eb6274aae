// What a physics step destroys is gone before the next step, so that a frame of two steps plays
// as two frames of one: a block's OnDestroy (which may tell the spawner the level is over) runs
// after the same step at any frame rate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestScene.h"

using namespace engine;
using enginetest::LoadTestScene;

namespace {

std::vector<std::string> journal;

/// Destroys its target in the step numbered `at`, and writes down what each step finds.
class StepDestroyer : public ComponentOf<StepDestroyer> {
public:
    Ref<GameObject> target;
    long at = 2;
    void FixedUpdate() override {
        const long step = services().time.fixedStepCount();
        journal.push_back("step " + std::to_string(step) + (target ? ": target" : ": no target"));
        if (step == at && target) scene().Destroy(*target);
    }
};

class Farewell : public ComponentOf<Farewell> {
public:
    void OnDestroy() override {
        journal.push_back("OnDestroy in step " + std::to_string(services().time.fixedStepCount()));
    }
};

std::vector<std::string> Journal(float frameTime) {
    journal.clear();
    HeadlessOptions options;
    options.frameTime = frameTime;
    HeadlessRunner runner(options);
    LoadTestScene(runner, [](Scene& s) {
        GameObject& target = s.CreateObject("Target");
        target.AddComponent<Farewell>();
        s.CreateObject("Destroyer").AddComponent<StepDestroyer>().target = target.ref();
    });
    runner.Seconds(0.12);  // six steps
    return journal;
}

TEST(StepDestroyTest, AnObjectDestroyedInAStepIsGoneBeforeTheNextAtAnyFrameRate) {
    // At 30 frames a second steps 2 and 3 share a frame, at 0.06 s steps 1 to 3.
    const std::vector<std::string> expected{"step 1: target", "step 2: target", "OnDestroy in step 2",
                                            "step 3: no target", "step 4: no target"};
    for (const float frameTime : {1.0f / 60.0f, 1.0f / 30.0f, 0.06f}) {
        std::vector<std::string> got = Journal(frameTime);
        got.resize(std::min(got.size(), expected.size()));
        EXPECT_EQ(got, expected) << "frames of " << frameTime << " s";
    }
}

}  // namespace
