#include "screens/PauseMenu.h"

#include "core/GameController.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "screens/Captions.h"
#include "texts/GameTexts.h"

namespace twinfall {

void PauseMenu::Start() {
    // 1. The run's controller.
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
    // 2. The buttons' captions in the player's language.
    SetCaption(MenuButton, GameTexts::STRING_MENU());
    SetCaption(QuitButton, GameTexts::STRING_QUIT());
    SetCaption(ResumeButton, GameTexts::STRING_RESUME());
    // 3. The panel is hidden.
    if (engine::GameObject* ui = PauseMenuUI.get()) ui->SetActive(false);
    // 4. Play runs at normal speed.
    services().time.timeScale = 1.0f;
    // 5. Not paused.
    GameIsPaused = false;
}

void PauseMenu::Pause() {
    // 1. Nothing to pause once the run is over.
    if (GameController* gc = _gameController.get(); gc && gc->IsGameOver()) return;
    // 2. A second press closes the panel.
    if (GameIsPaused) {
        Resume();
        return;
    }
    // 3. The panel shows and play stands still.
    if (engine::GameObject* ui = PauseMenuUI.get()) ui->SetActive(true);
    services().time.timeScale = 0.0f;
    GameIsPaused = true;
}

void PauseMenu::Resume() {
    if (engine::GameObject* ui = PauseMenuUI.get()) ui->SetActive(false);
    services().time.timeScale = 1.0f;
    GameIsPaused = false;
}

void PauseMenu::PauseFromDevice() {
    // Only a playing run is paused: never toggled back, never while the continue overlay (which
    // makes the button non-interactive) or the game-over screen is up.
    if (GameIsPaused) return;
    if (engine::Button* b = PauseButton.get(); b && !b->interactable) return;
    Pause();
}

void PauseMenu::Update() {
    GameController* gc = _gameController.get();
    const bool over = gc && gc->IsGameOver();
    const bool panelShown = PauseMenuUI && PauseMenuUI->activeSelf();
    // Keys move the focus between the buttons of a panel or the game-over screen; while the run
    // plays they push the figures.
    scene().uiInput().keyboardNavigation = GameIsPaused || over;
    if (!services().input.backPressed()) return;
    // Back: from play to the pause panel, from the panel back to play, from the game over to the
    // menu; the continue overlay waits for its answer.
    if (over) {
        gc->GoToMenu();
    } else if (panelShown) {
        Resume();
    } else {
        PauseFromDevice();
    }
}

void PauseMenu::OnApplicationFocus(bool focused) {
    if (!focused) PauseFromDevice();
}

}  // namespace twinfall
