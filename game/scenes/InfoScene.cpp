/*
 * Lays out the info screen on one canvas, whose controller component receives the card labels from
 * top to bottom and handles both buttons' clicks.
 */
#include "scenes/InfoScene.h"

#include <string>

#include "engine/Scene.h"
#include "scenes/MenuLayout.h"
#include "screens/InfoGameController.h"

namespace twinfall {

using namespace engine;
using namespace MenuLayout;

void BuildInfo(Scene& scene) {
    GameObject& canvas = MenuCanvas(scene);
    auto& info = canvas.AddComponent<InfoGameController>();
    Ref<InfoGameController> controller = info.ref<InfoGameController>();

    for (int i = 0; i < 4; ++i) {
        // Card centres fall at 640, 390, 140 and -110; at 236 high, a 250 step leaves a gap of 14.
        const float y = 640.0f - 250.0f * static_cast<float>(i);
        GameObject& card = scene.CreateObject("InfoCard" + std::to_string(i + 1), &canvas);
        Place(card, {0, y}, {960, 236});
        auto& look = card.AddComponent<Image>();
        look.color = {0.12f, 0.10f, 0.28f, 0.75f};
        look.cornerRadius = kCornerRadius;
        info.Texts.push_back(Label(scene, card, "InfoText" + std::to_string(i + 1), {0, 0}, {880, 224}, 48).ref<Text>());
    }

    // One way to the board: three controls that looked alike and opened the same view were two
    // too many.
    Button& board = IconButton(scene, canvas, "LeaderboardButton", "star", {0, -410}, {220, 190});
    // The handler holds a Ref and looks the controller up on each click, so a click does nothing
    // once the controller is gone.
    board.AddListener([controller] {
        if (InfoGameController* c = controller.get()) c->Show2();
    });

    Button& back = IconButton(scene, canvas, "BackButton", "back", {0, -660}, {260, 170});
    back.AddListener([controller] {
        if (InfoGameController* c = controller.get()) c->GoToMenu();
    });

    // Added after the cards and buttons, so the overlay draws on top of them.
    AddLeaderboardOverlay(scene, canvas);
}

}  // namespace twinfall
