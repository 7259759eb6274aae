#pragma once
// The game scene's gesture detector. Once per physics step it reads the primary pointer button
// and the first touch, and publishes one-step flags: a horizontal swipe, a release (the game's
// tap) and a long press. The player movement reads them and clears them with AllDone().

#include "engine/Component.h"
#include "engine/Math.h"

namespace twinfall {

class Swipe : public engine::ComponentOf<Swipe> {
public:
    /// Current press position minus where it began, in pixels; (0, 0) when not dragging.
    engine::Vector2 SwipeDelta() const { return _swipeDelta; }
    bool SwipeLeft() const { return _swipeLeft; }
    bool SwipeRight() const { return _swipeRight; }
    /// A press ended in this step.
    bool SwipeUp() const { return _swipeUp; }
    /// Published and cleared like the others; no gesture sets it.
    bool SwipeDown() const { return _swipeDown; }
    /// The current press has lasted at least 0.2 seconds.
    bool HoldOn() const { return _holdOn; }
    /// While set, the end of a press gives no SwipeUp; cleared at the end of every press.
    bool SwipeHorizontal() const { return _swipeHorizontal; }
    void SetSwipeHorizontal(bool value) { _swipeHorizontal = value; }
    bool IsMove() const { return _swipeDown || _swipeUp || _swipeRight || _swipeLeft; }

    /// Ends the drag and clears the four direction flags; called once the flags are acted on.
    void AllDone();

    void FixedUpdate() override;

private:
    void Reset();

    float _holdTime = 0.2f;
    float _acumTime = 0.0f;
    bool _isDraging = false;
    engine::Vector2 _startTouch{};
    engine::Vector2 _swipeDelta{};
    bool _swipeLeft = false;
    bool _swipeRight = false;
    bool _swipeUp = false;
    bool _swipeDown = false;
    bool _holdOn = false;
    bool _swipeHorizontal = false;
};

}  // namespace twinfall
