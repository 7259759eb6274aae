#pragma once
// The settings screen "SettingsUI": six switches (sound, music, vibration, the additional and the
// standard level set, reduced flashing), each stored at once; a switched-off label is struck
// through and dark.

#include <string>
#include <string_view>

#include "core/PlayerSettings.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class SettingsController : public engine::ComponentOf<SettingsController> {
public:
    /// Colour of a switched-on label (200, 174, 193, 255).
    static constexpr engine::Color kOnColor{200.0f / 255.0f, 174.0f / 255.0f, 193.0f / 255.0f, 1.0f};
    /// Colour of a switched-off label (150, 128, 160, 255): darker than the on colour, yet at
    /// least 3:1 against the switch, so a struck-through label still reads.
    static constexpr engine::Color kOffColor{150.0f / 255.0f, 128.0f / 255.0f, 160.0f / 255.0f, 1.0f};

    engine::Ref<engine::Toggle> SoundToggle;
    engine::Ref<engine::Toggle> MusicToggle;
    engine::Ref<engine::Toggle> VibrationToggle;
    engine::Ref<engine::Toggle> AdditionalLevelsToggle;
    engine::Ref<engine::Toggle> StandartLevelsToggle;
    /// The recovery period as a slow pulse instead of flashes.
    engine::Ref<engine::Toggle> ReducedFlashingToggle;
    engine::Ref<engine::Button> BackButton;

    /// Portrait, the plain captions, then each switch set from its stored value (a switch that
    /// changes state runs its handler). With both level sets off the standard set is stored as on first.
    void Start() override;
    /// The back key (Escape, a gamepad's B) returns to the menu.
    void Update() override;

    /// Each stores `change` (1 on, 0 off) and styles its switch's label with its text read afresh.
    void OnChangeSound(bool change);
    void OnChangeMusic(bool change);
    void OnChangeVibration(bool change);
    void OnChangeAdditionalLevels(bool change);
    void OnChangeStandartLevels(bool change);
    void OnChangeReducedFlashing(bool change);
    /// Loads "StartGameUI".
    void GoToMenu();

    /// `s` with one U+0336 (combining long stroke overlay) after each character, spaces included. A
    /// character outside the basic plane gets one stroke after the whole character, never one between
    /// the halves of its UTF-16 pair; a byte that is not valid UTF-8 becomes U+FFFD, struck.
    static std::string StrikeThrough(std::string_view s);

private:
    /// On: `newText` in the on colour; off: StrikeThrough(`newText`) in the off colour.
    static void ChangeToggleText(engine::Text* textObject, const std::string& newText, bool change);
    /// The first label on the toggle's object or among its children.
    static engine::Text* LabelOf(const engine::Ref<engine::Toggle>& toggle);

    PlayerSettings _playerSettings;
};

}  // namespace twinfall
