#pragma once
// The game scene's part in watching runs again.
//
// On the game-over screen of a run, it offers to watch that run (when the process keeps runs): the
// watch button comes in under the restart button and the card grows to hold it.
//
// While a recording plays (the archive calls Begin when it attaches the replay), it shows the "replay" mark and the
// fast-forward switch: four times as fast while it is on, from its button or the Right key (a
// d-pad's right), the time scale set back every frame the play runs, since the pause panel and the
// continue overlay set it to 1. The pause panel offers only resume and the menu. When the recording
// ends, play goes on only if its game is over (nobody's input reaches the steps then); watched from
// the game-over screen, the run ends on its own game-over screen; from the menu or the command
// line, the menu comes back kBackAfter seconds later.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class GameController;
class RunArchive;

class ReplayControls : public engine::ComponentOf<ReplayControls> {
public:
    /// The "replay" mark, hidden unless a recording plays.
    engine::Ref<engine::GameObject> Mark;
    engine::Ref<engine::Text> MarkText;
    /// The fast-forward switch, hidden unless a recording plays.
    engine::Ref<engine::Button> FastButton;
    /// The game-over screen's watch button, and what moves down to make room for it.
    engine::Ref<engine::Button> WatchButton;
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::Button> MenuButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<engine::GameObject> Card;
    /// The pause panel's quit button: not offered while a recording plays; its card then ends above
    /// the place the button took, as where the platform cannot quit.
    engine::Ref<engine::Button> PauseQuitButton;
    engine::Ref<engine::GameObject> PauseCard;
    /// The pause card's centre and height without the quit button (canvas units).
    static constexpr float kPauseCardY = 100.0f;
    static constexpr float kPauseCardHeight = 520.0f;

    /// Time scale while fast-forwarding.
    static constexpr float kFastScale = 4.0f;
    /// Seconds of real time between a recording's end and the menu (watched from the menu).
    static constexpr double kBackAfter = 3.0;
    /// How far the game-over buttons below the watch button move down for it (canvas units).
    static constexpr float kWatchRow = 180.0f;

    void Start() override;
    void Update() override;

    /// A recording plays in this scene from its first frame.
    void Begin(RunArchive& archive);
    /// Fast-forward on or off.
    void ToggleFast();
    bool fast() const { return _fast; }
    /// The watch button: the run just played, again.
    void WatchRun();

private:
    void ShowFast();
    void OfferWatch();

    engine::Ref<GameController> _gameController;
    bool _watching = false;
    bool _fast = false;
    bool _ended = false;
    double _endedAt = 0.0;
    bool _offered = false;
};

}  // namespace twinfall
