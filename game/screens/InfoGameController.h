#pragma once
// The info screen "Info": four lines that explain the game, the way to the leaderboard view, and the
// way back to the menu. It keeps the orientation the menu set. Of the three ways to ask for the view,
// the screen offers one control: the game's own board, asked of the game-service client, which
// opens whichever provider serves the social interface.

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class InfoGameController : public engine::ComponentOf<InfoGameController> {
public:
    /// The labels of the four lines; entries after the fourth are not touched.
    std::vector<engine::Ref<engine::Text>> Texts;

    /// Writes the four lines in the current language.
    void Start() override;
    /// The back key (Escape, a gamepad's B) returns to the menu.
    void Update() override;
    /// Loads "StartGameUI".
    void GoToMenu();
    /// The view of the best-score leaderboard, asked of the game-service client that serves the social
    /// interface. When the social interface is served by something else, this is logged and nothing opens.
    void Show1();
    /// The same view, asked of the game-service client's shared instance.
    void Show2();
    /// The view of all leaderboards, asked through the social interface.
    void Show3();
};

}  // namespace twinfall
