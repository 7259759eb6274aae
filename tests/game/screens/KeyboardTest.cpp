// The screens with keys or a gamepad alone: arrows, Tab and the d-pad move a visible focus between
// the buttons, Space, Enter or A press the focused one, and the back key leaves a screen. A key's
// press lands nowhere on the screen: the mouse pointer resting on a button does not press it.

#include <string>

#include "MenuTestSupport.h"
#include "core/PlayerSettings.h"
#include "engine/Scene.h"

namespace twinfalltest {
namespace {

using engine::NavKey;
namespace StoredKey = twinfall::StoredKey;

class KeyboardTest : public MenuTest {
protected:
    /// The name of the element with the visible focus, "" when none is shown.
    std::string Focus() {
        const engine::Component* c = runner.scene().uiInput().focused();
        return c ? c->gameObject().name() : "";
    }
    void Move(NavKey key) {
        runner.NavigateAt(0, key);
        runner.Frames(2);
    }
    void Press() {
        runner.KeyTapAt(0);
        runner.Frames(8);
    }
    void Back() {
        runner.BackAt(0);
        runner.Frames(2);
    }
};

TEST_F(KeyboardTest, ArrowsWalkTheMenuAndAKeyPressesTheFocusedButton) {
    runner.store().SetInt(StoredKey::IsCloseRatingMenu, 1);
    Open(SceneName::StartGameUI);
    EXPECT_EQ(Focus(), "") << "no focus until a key asks for one";
    Move(NavKey::Down);
    EXPECT_EQ(Focus(), "StartButton") << "the first key shows the focus at the top";
    const struct {
        NavKey key;
        const char* focus;
    } walk[] = {
        {NavKey::Down, "SettingsButton"}, {NavKey::Down, "ShopButton"}, {NavKey::Down, "InfoButton"},
        {NavKey::Right, "ScoreButton"},   {NavKey::Right, "ScoreButton"},  // nothing further right
        {NavKey::Up, "ShopButton"},       {NavKey::Previous, "SettingsButton"}, {NavKey::Next, "ShopButton"},
    };
    for (const auto& step : walk) {
        Move(step.key);
        EXPECT_EQ(Focus(), step.focus);
    }
    Press();
    EXPECT_EQ(SceneName(), SceneName::Shop);
    Back();
    EXPECT_EQ(SceneName(), SceneName::StartGameUI) << "back from the shop";
}

TEST_F(KeyboardTest, AKeyPressesTheFocusNeverWhatThePointerRestsOn) {
    runner.store().SetInt(StoredKey::IsCloseRatingMenu, 1);
    Open(SceneName::StartGameUI);
    const auto* start = runner.Find("StartButton")->GetComponent<engine::RectTransform>();
    runner.PointerMoveAt(0, runner.CanvasToScreen(start->WorldRect().center()));
    runner.Frames(2);
    Press();
    EXPECT_EQ(SceneName(), SceneName::StartGameUI) << "the first press only shows the focus";
    EXPECT_EQ(Focus(), "StartButton");
    Move(NavKey::Down);
    Press();
    EXPECT_EQ(SceneName(), SceneName::SettingsUI) << "the focused button, not the one under the pointer";
    // A click with the mouse hides the focus again.
    runner.Click(*runner.Find("SoundToggle"));
    runner.Frames(6);
    EXPECT_EQ(Focus(), "");
}

TEST_F(KeyboardTest, TheSettingsSwitchWithKeysAndEveryScreenGoesBackToTheMenu) {
    Open(SceneName::SettingsUI);
    Move(NavKey::Next);
    EXPECT_EQ(Focus(), "SoundToggle");
    Press();
    EXPECT_EQ(Stored(StoredKey::Sound), 1);
    Move(NavKey::Down);
    EXPECT_EQ(Focus(), "MusicToggle");
    Press();
    EXPECT_EQ(Stored(StoredKey::Music), 1);
    for (const char* screen : {SceneName::SettingsUI, SceneName::Shop, SceneName::Info}) {
        Open(screen);
        Back();
        EXPECT_EQ(SceneName(), SceneName::StartGameUI) << screen;
    }
}

}  // namespace
}  // namespace twinfalltest
