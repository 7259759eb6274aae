// The keyboard's focus as drawn: a gold ring just outside the focused button, in every language,
// and none before a key asks for the focus.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CommandLine.h"
#include "core/PlayerSettings.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "SdlOffscreen.h"
#include "texts/GameTexts.h"

namespace {

using namespace engine;
namespace SceneName = twinfall::SceneName;

class FocusRingTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FocusRingTest, TheFocusedButtonWearsAGoldRing) {
    Log::SetConsole(false);
    const std::string lang = GetParam();
    twinfall::GameTexts::SetLanguageSource([lang] { return lang; });
    SdlOffscreen picture(540, 960);
    ASSERT_TRUE(picture.ok()) << picture.error();
    HeadlessRunner runner;
    runner.store().SetInt(twinfall::StoredKey::IsCloseRatingMenu, 1);
    twinfall::RegisterScenes(runner.engine());
    ASSERT_TRUE(runner.Load(SceneName::StartGameUI));
    runner.Seconds(0.3);
    // Left of the settings button's middle, a few pixels outside it.
    const Rect r = runner.Find("SettingsButton")->GetComponent<RectTransform>()->WorldRect();
    const int x = static_cast<int>(std::lround(r.x * 0.5f)) - 3;
    const int y = static_cast<int>(std::lround(960 - r.center().y * 0.5f));
    const auto gold = [&] {
        const Rgba p = picture.Pixel(x, y);
        return p.r > 200 && p.g > 170 && p.b < 160;
    };
    picture.Draw(runner.scene());
    EXPECT_FALSE(gold()) << "no ring before a key";
    for (NavKey key : {NavKey::Down, NavKey::Down}) {
        runner.NavigateAt(0, key);
        runner.Frames(2);
    }
    picture.Draw(runner.scene());
    picture.SavePng(::testing::TempDir() + "focus-" + lang + ".png");
    EXPECT_TRUE(gold()) << "the ring around the settings button";
    twinfall::GameTexts::SetLanguageSource({});
}

INSTANTIATE_TEST_SUITE_P(Languages, FocusRingTest, ::testing::Values("en", "ru", "tr", "ja"));

}  // namespace
