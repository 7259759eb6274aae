#pragma once
// The pause menu of the game scene: its button freezes play (time scale 0) and shows the panel
// with resume, menu and quit; pressing it again or resume lets time run again. The window losing
// focus presses the pause button while a run is playing. The back key goes from play to the panel,
// from the panel back to play and from the game-over screen to the menu; keys move the focus
// between buttons only while play is frozen or over, and push the figures while it runs.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class GameController;

class PauseMenu : public engine::ComponentOf<PauseMenu> {
public:
    engine::Ref<engine::Button> ResumeButton;
    engine::Ref<engine::Button> MenuButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<engine::GameObject> PauseMenuUI;
    /// The game screen's pause button: what focus loss and the back key press.
    engine::Ref<engine::Button> PauseButton;
    /// True while play is frozen by the pause panel or the continue overlay; shared by every scene
    /// of the process and reset by the next game scene's pause menu.
    static inline bool GameIsPaused = false;

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

    /// Toggles between paused and running; nothing once the run is over.
    void Pause();
    void Resume();

    /// The run controller set in the scene, used when none is tagged "GameController".
    engine::Ref<GameController> _gameController;

private:
    /// Presses the pause button for the player, when it can be pressed and play is not paused.
    void PauseFromDevice();
};

}  // namespace twinfall
