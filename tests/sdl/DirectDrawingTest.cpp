// Where the software renderer's pixels are in reach, translucent fills, box rows and texture
// copies are written into them directly. The pictures must be the ones SDL's own drawing makes,
// pixel for pixel, through the menu and a run the autopilot plays (sky, stars, earth, gems,
// bursts, the impact flash and the panels over the field).

#include <gtest/gtest.h>

#include <string>

#include "CommandLine.h"
#include "art/Art.h"
#include "autopilot/Autopilot.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/RenderSystem.h"
#include "engine/SdlOffscreen.h"

namespace {

namespace SceneName = twinfall::SceneName;

/// Pixels that differ between two pictures of the same size.
int Differences(const engine::SdlOffscreen& a, const engine::SdlOffscreen& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) n += !(a.Pixel(x, y) == b.Pixel(x, y));
    }
    return n;
}

TEST(DirectDrawingTest, TheMenuAndARunLookTheSameDrawnDirectlyAndThroughSdl) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    engine::SdlOffscreen direct(540, 960);
    engine::SdlOffscreen throughSdl(540, 960);
    ASSERT_TRUE(direct.ok() && throughSdl.ok()) << direct.error();
    throughSdl.renderSystem().SetTargetSurface(nullptr);
    // Both draw every frame, so steady tints and stretched copies are made in both alike.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            runner.Frame();
            direct.Draw(runner.scene());
            throughSdl.Draw(runner.scene());
        }
    };
    runner.Load(twinfall::kFirstScene);
    frames(30);
    EXPECT_EQ(Differences(direct, throughSdl), 0) << "the menu";
    runner.Load(SceneName::GameScene);
    twinfall::Autopilot::Follow(runner.scene(), twinfall::Autopilot::Settings{});
    for (int second = 1; second <= 8; ++second) {
        frames(60);
        EXPECT_EQ(Differences(direct, throughSdl), 0) << second << " s into the run";
    }
}

}  // namespace
