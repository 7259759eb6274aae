/*
 * Lays out the settings screen and connects it to a SettingsController on the canvas. Control goes
 * from a toggle to its listener and on to a controller method, while the controller gets refs to
 * the toggles and the back button. The switches' label texts are not set here.
 */
#include "scenes/SettingsUIScene.h"

#include "engine/Scene.h"
#include "scenes/MenuLayout.h"
#include "screens/SettingsController.h"
#include "texts/GameTexts.h"

namespace twinfall {

using namespace engine;
using namespace MenuLayout;

void BuildSettingsUI(Scene& scene) {
    GameObject& canvas = MenuCanvas(scene);
    auto& settings = canvas.AddComponent<SettingsController>();
    // Listeners outlive this function, so they copy this Ref instead of holding the local
    // reference.
    Ref<SettingsController> controller = settings.ref<SettingsController>();

    Text& heading = Label(scene, canvas, "Heading", {0, 720}, {1000, 160}, 96);
    heading.text = GameTexts::STRING_SETTINGS();
    heading.bold = true;
    heading.color = kRecordColor;

    // Laid out as on, in the on colour: a stored off value then switches the toggle when the screen opens,
    // and its handler strikes the label through.
    const auto row = [&](const char* name, float y, void (SettingsController::*handler)(bool)) {
        Toggle& toggle = Switch(scene, canvas, name, {0, y}, SettingsController::kOnColor);
        // Added after the tick's own listener from Switch. The handler is a member pointer, which
        // lets one lambda serve every row.
        toggle.AddListener([controller, handler](bool on) {
            if (SettingsController* c = controller.get()) (c->*handler)(on);
        });
        return toggle.ref<Toggle>();
    };
    // Rows are 180 apart and 160 high, leaving 20 between them; the last ends at -480, above the
    // back button's top edge at -555.
    settings.SoundToggle = row("SoundToggle", 500, &SettingsController::OnChangeSound);
    settings.MusicToggle = row("MusicToggle", 320, &SettingsController::OnChangeMusic);
    settings.VibrationToggle = row("VibrationToggle", 140, &SettingsController::OnChangeVibration);
    settings.AdditionalLevelsToggle = row("AdditionalLevelsToggle", -40, &SettingsController::OnChangeAdditionalLevels);
    settings.StandartLevelsToggle = row("StandartLevelsToggle", -220, &SettingsController::OnChangeStandartLevels);
    settings.ReducedFlashingToggle = row("ReducedFlashingToggle", -400, &SettingsController::OnChangeReducedFlashing);

    Button& back = IconButton(scene, canvas, "BackButton", "back", {0, -640}, {260, 170});
    back.AddListener([controller] {
        if (SettingsController* c = controller.get()) c->GoToMenu();
    });
    settings.BackButton = back.ref<Button>();
}

}  // namespace twinfall
