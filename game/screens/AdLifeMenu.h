#pragma once
#include <optional>
// The continue overlay: offered once per load of the game scene when the last life is lost. Play
// freezes and the music pauses while a countdown from 10 shrinks on the screen; continuing (or
// letting the countdown run out) clears the field and grants one recovery period, giving up
// runs the death sequence. The countdown runs on real time but stands still while the window
// (or the page) has lost the focus.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class GameController;
class PlayerDestroy;

class AdLifeMenu : public engine::ComponentOf<AdLifeMenu> {
public:
    /// A recording or a replay of the run: told when the overlay opens and how it is answered;
    /// a replay gives the answer that was recorded instead of running the countdown.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        virtual void Opened() {}
        virtual void Answered(bool /*continued*/) {}
        /// The answer to the overlay that has just opened; none: the countdown runs.
        virtual std::optional<bool> RecordedAnswer() { return std::nullopt; }
    };
    Watcher* watcher = nullptr;

    engine::Ref<engine::Button> PauseButton;
    engine::Ref<engine::Button> AdResumeButton;
    engine::Ref<engine::Button> MenuButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<engine::Button> CancelButton;
    engine::Ref<engine::Text> ResumeTimerText;
    engine::Ref<engine::Text> EndGameQuestion;
    engine::Ref<engine::GameObject> AdMenuUI;
    /// Set once the continue has been used or declined; never cleared in this load of the scene.
    bool DontWantAds = false;

    void Start() override;
    /// Opens the overlay and starts the countdown.
    void Pause();
    /// Continue: the continue button, and the countdown when it runs out.
    void NextLive();
    /// Give up.
    void StartGameOver();

    /// The run controller set in the scene, used when none is tagged "GameController".
    engine::Ref<GameController> _gameController;

private:
    void UseFreeLife();
    void ResumeGame();
    engine::Routine WaitGameOver();

    bool _wantViewAds = false;
    engine::Ref<PlayerDestroy> _playerDestroy;
};

}  // namespace twinfall
