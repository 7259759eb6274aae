// Where the software renderer's pixels are in reach, translucent fills, box rows and texture
// copies are written into them directly. The pictures must be the ones SDL's own drawing makes,
// pixel for pixel, through the menu and a run the autopilot plays (sky, stars, earth, gems,
// bursts, the impact flash and the panels over the field).

#include <gtest/gtest.h>

#include <string>

#include "CommandLine.h"
#include "art/Art.h"
#include "autopilot/Autopilot.h"
#include "core/GameController.h"
#include "engine/Physics2D.h"
#include "engine/UI.h"
#include "screens/PauseMenu.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "RenderSystem.h"
#include "SdlOffscreen.h"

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

// Walls and slopes the copies cannot serve pixel for pixel (turned half round, mirrored, upside
// down) are written as the renderer's own triangles would draw them, at 1080 x 1920 where the
// earth is painted at the size it is drawn, whole or cut by the edge of the picture.
TEST(DirectDrawingTest, TurnedAndMirroredWallsLookTheSameDrawnDirectlyAndThroughSdl) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    runner.Load(SceneName::GameScene);
    runner.Seconds(1.0);  // before the first level: the field is the test's to fill
    engine::Scene& scene = runner.scene();
    auto* gc = scene.FindObjectOfType<twinfall::GameController>();
    ASSERT_NE(gc, nullptr);
    struct Case {
        const char* what;
        float degrees;
        engine::Vector3 scale;
    };
    const Case cases[] = {{"turned half round", 180.0f, {1, 1, 1}},
                          {"mirrored", 0.0f, {-1, 1, 1}},
                          {"upside down", 0.0f, {1, -1, 1}},
                          {"slightly turned", 7.0f, {1, 1, 1}}};
    const engine::Ref<engine::GameObject> kinds[] = {gc->TriangleObject, gc->PlatformGrass};
    for (const Case& c : cases) {
        for (int k = 0; k < 2; ++k) {
            // One in the open, one cut by the left edge of the picture.
            const engine::Vector3 at{k == 0 ? 5.0f : 0.3f, 4.0f + 6.0f * static_cast<float>(k), -1.0f};
            engine::GameObject& wall = scene.Instantiate(*kinds[k], at, engine::Quaternion::Euler({0, 0, c.degrees}));
            wall.transform().setLocalScale(c.scale);
        }
        runner.Frame();
        engine::SdlOffscreen direct(1080, 1920);
        engine::SdlOffscreen throughSdl(1080, 1920);
        ASSERT_TRUE(direct.ok() && throughSdl.ok()) << direct.error();
        throughSdl.renderSystem().SetTargetSurface(nullptr);
        for (int i = 0; i < 3; ++i) {
            direct.Draw(runner.scene());
            throughSdl.Draw(runner.scene());
        }
        EXPECT_EQ(Differences(direct, throughSdl), 0) << c.what;
    }
}

// The red flash of a lost life and the pause panel's shade are fills over the whole picture,
// blended over everything the field drew (its sky, turned glows, walls, areas). A field of blocks
// laid over the figures costs a life at once: blocks fall, the flash fades, the camera shakes,
// and the pause panel comes over it all, in pictures of the phone's shape and of shapes with
// bars beside or above and below.
TEST(DirectDrawingTest, TheFlashOverAFallingFieldLooksTheSameDrawnDirectlyAndThroughSdl) {
    engine::Log::SetConsole(false);
    struct Case {
        int width, height;
    };
    for (const Case size : {Case{1080, 1920}, Case{1300, 1920}, Case{540, 1100}}) {
        engine::HeadlessRunner runner;
        twinfall::RegisterArt(runner.services());
        twinfall::RegisterScenes(runner.engine());
        runner.Load(SceneName::GameScene);
        runner.Seconds(1.0);
        engine::Scene& scene = runner.scene();
        auto* gc = scene.FindObjectOfType<twinfall::GameController>();
        ASSERT_NE(gc, nullptr);
        const engine::Ref<engine::GameObject> kinds[] = {gc->PlatformGrass, gc->PlusObject, gc->Ellipse,
                                                         gc->MinusObject,   gc->Rhombus,    gc->ChangeColor,
                                                         gc->TriangleObject, gc->Live};
        for (int i = 0; i < 24; ++i) {
            const engine::Vector3 at{1.7f + 3.3f * static_cast<float>(i % 3), 1.2f + 2.0f * static_cast<float>(i / 3), -1.0f};
            engine::GameObject& block =
                scene.Instantiate(*kinds[static_cast<size_t>(i) % std::size(kinds)], at, engine::Quaternion::identity());
            // Outlines as wide as a third of the field, so those at the figures' height touch them.
            if (auto* outline = block.GetComponent<engine::Outline>()) {
                const bool triangle = outline->pointCount() == 3;
                outline->SetPosition(0, {-1.4f, -0.5f});
                outline->SetPosition(1, {-1.4f, 0.5f});
                outline->SetPosition(2, {1.4f, 0.5f});
                if (!triangle) outline->SetPosition(3, {1.4f, -0.5f});
            }
        }
        engine::SdlOffscreen direct(size.width, size.height);
        engine::SdlOffscreen throughSdl(size.width, size.height);
        ASSERT_TRUE(direct.ok() && throughSdl.ok()) << direct.error();
        throughSdl.renderSystem().SetTargetSurface(nullptr);
        auto* pause = scene.FindObjectOfType<twinfall::PauseMenu>();
        ASSERT_NE(pause, nullptr);
        int flashed = 0;
        for (int frame = 0; frame < 24; ++frame) {
            if (frame == 18) pause->Pause();
            runner.Frame();
            direct.Draw(runner.scene());
            throughSdl.Draw(runner.scene());
            const auto* flash = runner.scene().Find("ImpactFlash");
            if (flash && flash->GetComponent<engine::Image>()->enabled()) ++flashed;
            ASSERT_EQ(Differences(direct, throughSdl), 0)
                << size.width << " x " << size.height << ", frame " << frame;
        }
        EXPECT_GT(flashed, 3) << "the field should have cost a life and flashed";
    }
}

}  // namespace
