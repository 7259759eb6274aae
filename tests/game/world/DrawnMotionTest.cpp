// What a player sees of the blocks' motion: a wall of the first level comes down by the same
// distance in every frame, whatever the display's rate, though the physics moves it 50 times a second.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../GameTestSupport.h"

namespace twinfalltest {
namespace {

engine::HeadlessOptions AtRate(int framesPerSecond) {
    engine::HeadlessOptions o;
    o.frameTime = 1.0f / static_cast<float>(framesPerSecond);
    return o;
}

class DrawnMotion : public GameSceneTest, public ::testing::WithParamInterface<int> {
protected:
    DrawnMotion() : GameSceneTest(AtRate(GetParam())) {}
};

TEST_P(DrawnMotion, AWallOfTheFirstLevelComesDownEvenlyFrameByFrame) {
    const int rate = GetParam();
    Start();
    UntouchableFigures(runner);
    engine::GameObject* wall = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (engine::GameObject* b : BlocksOnField(runner)) {
                if (b->CompareTag(Tag::Grass)) wall = b;
            }
            return wall != nullptr;
        },
        30.0));
    const engine::Ref<engine::GameObject> kept = wall->ref();
    runner.Seconds(0.2);  // launched and a few steps on
    std::vector<float> advance;
    float last = wall->transform().drawnPosition().y;
    for (int i = 0; i < rate; ++i) {
        runner.Frame();
        if (!kept) break;
        const float now = kept->transform().drawnPosition().y;
        advance.push_back(last - now);
        last = now;
    }
    ASSERT_EQ(advance.size(), static_cast<size_t>(rate)) << "the wall left the field";
    const auto [lo, hi] = std::minmax_element(advance.begin(), advance.end());
    EXPECT_GT(*lo, 0.0f) << "it stands still in some frame";
    EXPECT_LT((*hi - *lo) / *hi, 0.05f) << "advance from " << *lo << " to " << *hi << " units a frame";
}

INSTANTIATE_TEST_SUITE_P(Rates, DrawnMotion, ::testing::Values(60, 120, 144),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
}  // namespace twinfalltest
