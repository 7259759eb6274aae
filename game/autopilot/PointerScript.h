#pragma once
// The autopilot's pointer script: plays a plan's edges on the engine's input as presses and
// releases, each queued in the frame before the physics step that is to see it, releases a tap a
// fixed number of steps after its press whatever the plan says since, and clicks the screens'
// buttons (a press held for a few frames, then a pause while the button acts).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "autopilot/Planner.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Services.h"

namespace engine {
class Input;
}

namespace twinfall {

/// One input of the autopilot: a tap, the press that starts a hold, or the release that ends one.
struct InputMoment {
    enum class Kind : uint8_t { Tap, HoldPress, HoldRelease };
    /// Simulated real seconds when the input was made.
    double time = 0.0;
    /// The physics step that sees it.
    long step = 0;
    Kind kind = Kind::Tap;
};

class PointerScript {
public:
    /// Follows `plan`, whose step 0 stands for physics step `base`, from its first edge.
    void Follow(Plan plan, long base);
    /// Queues what the plan asks of the step after step `stepsDone`, on `input`, at the pixel
    /// `pixel`; `now` is the simulated real time the inputs are noted at.
    void Queue(long stepsDone, engine::Vector2 pixel, double now, engine::Input& input);

    /// Presses the centre of `button` on the screen (nothing when it has no rectangle).
    void ClickButton(engine::GameObject& button, const engine::ScreenInfo& screen, engine::Input& input);
    /// A click under way, or the pause after one: true when this frame is the click's.
    bool Clicking(engine::Input& input);

    /// The plan being followed, and the physics step its step 0 stands for (-1 before the first).
    const Plan& CurrentPlan() const { return _plan; }
    long PlanBase() const { return _planBase; }
    /// Every input made so far, in order.
    const std::vector<InputMoment>& Inputs() const { return _inputs; }
    /// Buttons clicked.
    int ButtonsPressed() const { return _buttons; }

    // What the pointer is doing, as the game will see it.

    bool Down() const { return _down; }
    /// The step that sees the press under way.
    long PressStep() const { return _pressStep; }
    /// The step that is to see the release of the tap under way; 0 when the press is a hold.
    long TapReleaseStep() const { return _tapReleaseStep; }
    /// The step that sees the last press or release the plan asked for.
    long LastInputStep() const { return _lastInputStep; }
    /// The step that is to see the last edge queued.
    long LastQueuedStep() const { return _lastQueuedStep; }

private:
    void Press(engine::Vector2 pixel, engine::Input& input);
    void Release(engine::Vector2 pixel, engine::Input& input);

    // The plan being followed: its edges are at steps _planBase + edge.step.
    Plan _plan;
    long _planBase = -1;
    size_t _nextEdge = 0;

    bool _down = false;
    long _pressStep = 0;
    long _tapReleaseStep = 0;
    long _lastInputStep = -100000;
    long _lastQueuedStep = -1;
    // A button click under way: frames until its release, then frames of pause.
    int _clickFrames = 0;
    int _clickPause = 0;
    engine::Vector2 _clickPixel{};

    std::vector<InputMoment> _inputs;
    int _buttons = 0;
};

}  // namespace twinfall
