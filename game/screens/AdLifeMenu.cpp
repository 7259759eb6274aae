#include "screens/AdLifeMenu.h"

#include <string>

#include "core/GameController.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "screens/Captions.h"
#include "player/PlayerDestroy.h"
#include "screens/PauseMenu.h"
#include "texts/GameTexts.h"

namespace twinfall {

void AdLifeMenu::Start() {
    // 1. The run's controller.
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
    // 2. The figures' contact handler.
    if (auto* pd = scene().FindObjectOfType<PlayerDestroy>()) {
        _playerDestroy = pd->ref<PlayerDestroy>();
    } else {
        engine::Log::Error("Cannot find 'PlayerDestroy' script");
    }
    // 3. The buttons' captions in the player's language.
    SetCaption(MenuButton, GameTexts::STRING_MENU());
    SetCaption(QuitButton, GameTexts::STRING_QUIT());
    SetCaption(AdResumeButton, GameTexts::STRING_AD_RESUME());
    SetCaption(CancelButton, GameTexts::STRING_AD_CANCEL());
    if (engine::Text* q = EndGameQuestion.get()) q->text = GameTexts::STRING_AD_QUESTION();
    // 4. The offer is hidden until a life is lost with none left.
    if (engine::GameObject* ui = AdMenuUI.get()) ui->SetActive(false);
    // 5. No answer yet.
    DontWantAds = false;
}

void AdLifeMenu::Pause() {
    // 1. Paused, not stopped: the music goes on where it was.
    if (GameController* gc = _gameController.get()) {
        if (auto* music = gc->BgSound.get()) music->Pause();
    }
    // 2. The pause button cannot be pressed under the offer.
    if (engine::Button* b = PauseButton.get()) b->interactable = false;
    // 3. The offer shows.
    if (engine::GameObject* ui = AdMenuUI.get()) ui->SetActive(true);
    // 4. Play stands still.
    services().time.timeScale = 0.0f;
    // 5. The game counts as paused.
    PauseMenu::GameIsPaused = true;
    if (watcher) watcher->Opened();
    // 6. The first step runs at once.
    StartCoroutine(WaitGameOver());
}

engine::Routine AdLifeMenu::WaitGameOver() {
    // A replay answers as the player did, in the next frame: play stands still until then.
    if (const std::optional<bool> answer = watcher ? watcher->RecordedAnswer() : std::nullopt) {
        co_await engine::NextFrame{};
        if (*answer) {
            NextLive();
        } else {
            StartGameOver();
        }
        co_return;
    }
    // 1. Each number shrinks from 150 to 50 over a second of real time.
    for (int i = 10; i >= 0; --i) {
        if (engine::Text* t = ResumeTimerText.get()) {
            t->fontSize = 150;
            t->text = std::to_string(i);
        }
        for (int j = 0; j < 50; ++j) {
            // While the player is away (the window or the page has lost the focus), the countdown
            // stands still: nothing is granted or resumed behind their back.
            while (!services().focused && !_wantViewAds) co_await engine::NextFrame{};
            if (_wantViewAds) break;
            if (engine::Text* t = ResumeTimerText.get()) t->fontSize -= 2;
            co_await engine::WaitForSecondsRealtime(0.02f);
        }
        if (_wantViewAds) break;
    }
    // 2. No answer counts as a continue.
    NextLive();
}

void AdLifeMenu::NextLive() {
    if (_wantViewAds) return;
    _wantViewAds = true;
    if (watcher) watcher->Answered(true);
    UseFreeLife();
}

void AdLifeMenu::UseFreeLife() {
    GameController* gc = _gameController.get();
    // 1. Areas and obstacles go; gems and pick-ups stay.
    if (gc) gc->DestroyAllPlatforms();
    // 2. The level on the field counts as over; the next one follows after the usual pause.
    if (gc) {
        gc->RestartLevel = true;
        gc->SetLastBlockOnLevel(true);
    }
    // 3. The offer has been answered.
    DontWantAds = true;
    // 4. Play resumes.
    ResumeGame();
    // 5. One recovery period, without taking a life.
    if (auto* pd = scene().FindObjectOfType<PlayerDestroy>()) pd->TryUseLive(true);
}

void AdLifeMenu::StartGameOver() {
    // 1. The offer has been answered: no.
    DontWantAds = true;
    if (watcher && !_wantViewAds) watcher->Answered(false);
    // 2. The countdown stops at its next step and grants nothing.
    _wantViewAds = true;
    // 3. Play resumes.
    ResumeGame();
    // 4. The run ends.
    if (PlayerDestroy* pd = _playerDestroy.get()) pd->EndGame();
}

void AdLifeMenu::ResumeGame() {
    // 1. No end of the game is pending.
    PlayerDestroy::WaitEndGame = false;
    // 2. The pause button works again.
    if (engine::Button* b = PauseButton.get()) b->interactable = true;
    // 3. The offer goes.
    if (engine::GameObject* ui = AdMenuUI.get()) ui->SetActive(false);
    // 4. Play runs at normal speed.
    services().time.timeScale = 1.0f;
    // 5. The game no longer counts as paused.
    PauseMenu::GameIsPaused = false;
    // 6. The music goes on where it stopped.
    if (GameController* gc = _gameController.get()) {
        if (auto* music = gc->BgSound.get()) music->UnPause();
    }
}

}  // namespace twinfall
