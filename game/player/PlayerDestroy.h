#pragma once
// A figure's contact handler: gems score, colour-change blocks swap the pair, walls and the
// area of the other sign cost a life. A life used starts a three-second recovery period in
// which both figures blink and contacts are free; with no life left the continue overlay is
// offered once per load of the scene, and otherwise the death sequence leads to the game over.
//
// The recovery period is measured in physics time: three seconds of play, the same number of
// physics steps at any frame rate, standing still while the game is paused; neither a pause nor a
// change of the wall clock can end it early or stretch it, and a replay meets it where play did.
//
// With reduced flashing on, the figures do not blink: they pulse slowly and steadily, once a
// second, between full and dimmed, drawn every frame from the period's physics time. The blinking
// routine still runs as before and ends the period where it always did, so the setting changes
// only what is drawn, never the run.


#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;
class AdLifeMenu;

class PlayerDestroy : public engine::ComponentOf<PlayerDestroy> {
public:
    /// Burst effect left where a gem was taken; carries a Rigidbody2D.
    engine::Ref<engine::GameObject> Explose;
    /// The plus figure: "MinusArea" is deadly to it; otherwise "PlusArea" is.
    bool IsPlus = false;

    // Shared by both figures' components.
    /// When the current recovery period began, in physics time (Time::fixedTime), so that it
    /// lasts the same number of physics steps at any frame rate and stands still while play is
    /// paused; kNoRecovery when none runs.
    static double StartTime;
    static constexpr double kNoRecovery = -1.0;
    /// Seconds of physics time a recovery period lasts.
    static constexpr double kRecoverySeconds = 3.0;
    /// Reduced flashing: pulses a second, and the alpha at the pulse's dimmest.
    static constexpr double kPulsesPerSecond = 1.0;
    static constexpr float kPulseLowest = 0.35f;
    /// The figures' alpha `seconds` into a recovery period with reduced flashing: 1 at the start and
    /// at the end of every pulse, kPulseLowest in its middle, smoothly in between.
    static float PulseAlpha(double seconds);
    static bool IsStartChange;
    /// Set while the continue overlay is open.
    static bool WaitEndGame;
    /// Set while the blinking runs; contacts cost nothing meanwhile.
    static bool waitLock;

    /// True when the figure survives: a recovery period runs or has just begun.
    bool TryUseLive(bool forcedLife);
    /// Starts the death sequence unless it already runs on this component.
    void EndGame();

    void Start() override;
    /// Reduced flashing: the pulse of the recovery period, every frame.
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& wall) override { TryDie(wall); }
    void OnTriggerStay2D(engine::Collider2D& wall) override { TryDie(wall); }

    /// The run controller set in the scene, used when none is tagged "GameController".
    engine::Ref<GameController> _gameController;

private:
    void TryDie(engine::Collider2D& wall);
    void TakeGem(engine::GameObject& block);
    void Swap(engine::GameObject& block);
    void Deadly();
    void TryEndGame();
    /// The impact of a life lost here: a burst where the figure is, the thud, a shake and a flash.
    void Impact();
    /// The continue offer, after a short beat of scaled time in which the impact is seen.
    engine::Routine OfferContinue();
    bool RecoveryOver() const;
    engine::Routine Flash();
    engine::Routine WaitGameOver();

    engine::Ref<AdLifeMenu> _adLiveMenu;
    bool _startDie = false;
    /// The player's reduced-flashing setting, read when the component starts.
    bool _reducedFlashing = false;
};

}  // namespace twinfall
