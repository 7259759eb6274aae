/*
 * Fills a screen of toggles from stored settings and writes each change straight back. Start puts
 * plain captions on the toggles, then builds the settings object and sets the toggles from it. A
 * toggle that changes state, by Start or by the player, runs its handler, which stores 1 or 0 and
 * restyles the label. Every handler writes through the same settings object, so that object must
 * exist before a toggle is set.
 */
#include "screens/SettingsController.h"

#include "core/Names.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Utf8.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {

// A combining mark attaches to the character before it, so it is appended after each one. It takes
// two bytes in UTF-8.
constexpr std::string_view kStroke = "\u0336";
constexpr std::string_view kReplacement = "\uFFFD";

}  // namespace

std::string SettingsController::StrikeThrough(std::string_view s) {
    std::string out;
    // One ASCII byte grows to three: itself and the two-byte stroke, so "ab" needs 6 bytes. An
    // ill-formed byte needs five (three for U+FFFD, two for the stroke), and the string then grows
    // past the reserve if it must.
    out.reserve(s.size() * 3);
    while (!s.empty()) {
        // Ill-formed bytes become one replacement character a byte.
        const engine::utf8::Decoded d = engine::utf8::DecodeFront(s);
        // The decoder's length counts only for a valid character. Stepping one byte otherwise
        // keeps the loop moving to the end of the input.
        const size_t length = d.valid ? d.length : 1;
        out += d.valid ? s.substr(0, length) : kReplacement;
        out += kStroke;
        s.remove_prefix(length);
    }
    return out;
}

engine::Text* SettingsController::LabelOf(const engine::Ref<engine::Toggle>& toggle) {
    engine::Toggle* t = toggle.get();
    return t ? t->gameObject().GetComponentInChildren<engine::Text>() : nullptr;
}

// A null label is accepted because LabelOf returns null for an unset toggle or one without a text.
// The handler has stored the setting by then, so a missing label costs only the styling.
void SettingsController::ChangeToggleText(engine::Text* textObject, const std::string& newText, bool change) {
    if (!textObject) return;
    // 1. On: the plain text in the on colour.
    if (change) {
        textObject->text = newText;
        textObject->color = kOnColor;
        return;
    }
    // 2. Always from the localised text, never from the label, so strokes never pile up.
    textObject->text = StrikeThrough(newText);
    // Both branches set text and colour together, so no stroke or colour is left over from the
    // previous state.
    textObject->color = kOffColor;
}

void SettingsController::Start() {
    // 1. Portrait only.
    if (engine::Application* app = services().app) app->SetOrientation(engine::ScreenOrientation::Portrait);
    // 2. Plain texts; no style yet.
    const auto caption = [](const engine::Ref<engine::Toggle>& toggle, std::string text) {
        if (engine::Text* label = LabelOf(toggle)) label->text = std::move(text);
    };
    caption(SoundToggle, GameTexts::STRING_SOUND());
    caption(MusicToggle, GameTexts::STRING_MUSIC());
    caption(VibrationToggle, GameTexts::STRING_VIBRATION());
    caption(AdditionalLevelsToggle, GameTexts::STRING_NEW_LEVELS());
    caption(StandartLevelsToggle, GameTexts::STRING_STANDARD_LEVELS());
    caption(ReducedFlashingToggle, GameTexts::STRING_REDUCED_FLASHING());
    // 3. The player's settings, read from the store.
    _playerSettings = PlayerSettings(services().store);
    // 4. A toggle whose state changes runs its handler.
    const auto set = [](const engine::Ref<engine::Toggle>& toggle, int32_t stored) {
        // Any value above 0 counts as on; 0 and negative values count as off.
        if (engine::Toggle* t = toggle.get()) t->setIsOn(stored > 0);
    };
    set(SoundToggle, _playerSettings.Sound());
    set(MusicToggle, _playerSettings.Music());
    set(VibrationToggle, _playerSettings.Vibration());
    // 5. At least one set of levels stays chosen: the standard ones when neither is.
    if (_playerSettings.AdditionalLevels() == 0 && _playerSettings.StandartLevels() == 0) {
        // This must precede step 6, which reads the settings again: stored values 0 and 0 become 0
        // and 1, and the standard switch is then set on.
        _playerSettings.SetStandartLevels(1);
    }
    // 6. The two level sets' switches.
    set(AdditionalLevelsToggle, _playerSettings.AdditionalLevels());
    set(StandartLevelsToggle, _playerSettings.StandartLevels());
    set(ReducedFlashingToggle, _playerSettings.ReducedFlashing());
}

void SettingsController::OnChangeSound(bool change) {
    _playerSettings.SetSound(change ? 1 : 0);
    ChangeToggleText(LabelOf(SoundToggle), GameTexts::STRING_SOUND(), change);
}

void SettingsController::OnChangeMusic(bool change) {
    _playerSettings.SetMusic(change ? 1 : 0);
    ChangeToggleText(LabelOf(MusicToggle), GameTexts::STRING_MUSIC(), change);
}

void SettingsController::OnChangeVibration(bool change) {
    _playerSettings.SetVibration(change ? 1 : 0);
    ChangeToggleText(LabelOf(VibrationToggle), GameTexts::STRING_VIBRATION(), change);
}

void SettingsController::OnChangeAdditionalLevels(bool change) {
    _playerSettings.SetAdditionalLevels(change ? 1 : 0);
    ChangeToggleText(LabelOf(AdditionalLevelsToggle), GameTexts::STRING_NEW_LEVELS(), change);
}

void SettingsController::OnChangeStandartLevels(bool change) {
    _playerSettings.SetStandartLevels(change ? 1 : 0);
    ChangeToggleText(LabelOf(StandartLevelsToggle), GameTexts::STRING_STANDARD_LEVELS(), change);
}

void SettingsController::OnChangeReducedFlashing(bool change) {
    _playerSettings.SetReducedFlashing(change ? 1 : 0);
    ChangeToggleText(LabelOf(ReducedFlashingToggle), GameTexts::STRING_REDUCED_FLASHING(), change);
}

void SettingsController::Update() {
    if (services().input.backPressed()) GoToMenu();
}

// Nothing needs saving on the way out, since each handler has already stored its change.
void SettingsController::GoToMenu() { scene().LoadScene(SceneName::StartGameUI); }

}  // namespace twinfall
