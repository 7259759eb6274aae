// The leaderboard view as drawn: an opaque page of its own, so the screen that asked for it (the
// menu's title, the info screen's first card) never shows through its heading or its rows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "SdlOffscreen.h"
#include "screens/LeaderboardOverlay.h"
#include "texts/GameTexts.h"

namespace {

using namespace engine;
namespace SceneName = twinfall::SceneName;

TEST(LeaderboardViewTest, TheScreenBehindNeverShowsThroughTheView) {
    Log::SetConsole(false);
    twinfall::GameTexts::SetLanguageSource([] { return std::string("en"); });
    twinfall::LeaderboardPresenter::Board board;
    board.rows = {{1, "Cid", 3000, "2026-06-03", false}, {2, "Ann", 2600, "2026-06-12", true}};
    SdlOffscreen picture(540, 960);
    ASSERT_TRUE(picture.ok()) << picture.error();
    std::vector<std::vector<Rgba>> drawn;
    for (const std::string scene : {SceneName::StartGameUI, SceneName::Info}) {
        HeadlessRunner runner;
        twinfall::RegisterScenes(runner.engine());
        ASSERT_TRUE(runner.Load(scene));
        runner.Seconds(0.5);
        auto* view = runner.scene().FindObjectOfType<twinfall::LeaderboardOverlay>();
        ASSERT_NE(view, nullptr) << scene;
        view->Present(board);
        runner.Frame();
        picture.Draw(runner.scene());
        picture.SavePng(::testing::TempDir() + "leaderboard-over-" + scene + ".png");
        std::vector<Rgba> pixels;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) pixels.push_back(picture.Pixel(x, y));
        }
        drawn.push_back(std::move(pixels));
    }
    // Over the menu and over the info screen the view looks the same. (Edges that the software
    // renderer blends in a different batch may differ by a level or two.)
    int differing = 0;
    for (size_t i = 0; i < drawn[0].size(); ++i) {
        const Rgba a = drawn[0][i], b = drawn[1][i];
        differing += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
    }
    EXPECT_EQ(differing, 0) << "pixels where the screen behind shows through";
    twinfall::GameTexts::SetLanguageSource({});
}

}  // namespace
