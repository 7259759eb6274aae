/*
 * Keeps the start point of the current press and measures the distance from it in each physics
 * step. Press edges are handled first, then the delta, the classification and the hold timer. A
 * release has therefore already zeroed the delta when it is classified, so it can count as a tap
 * but not as a swipe. The SwipeHorizontal flag is set from outside and dropped last, after it has
 * held back the tap of that release.
 */
#include "player/Swipe.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Scene.h"

namespace twinfall {

using engine::TouchPhase;
using engine::Vector2;

void Swipe::Reset() {
    _swipeDelta = {0, 0};
    _startTouch = {0, 0};
    _isDraging = false;
}

void Swipe::AllDone() {
    Reset();
    _swipeLeft = _swipeRight = _swipeUp = _swipeDown = false;
}

void Swipe::FixedUpdate() {
    const engine::Input& input = services().input;
    const bool hasTouch = input.touchCount() > 0;
    const engine::Touch* touch = hasTouch ? &input.GetTouch(0) : nullptr;
    const bool touchEnded = touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled);

    // 1. The direction flags live for one step.
    _swipeLeft = _swipeRight = _swipeUp = _swipeDown = false;

    // 2. Pointer edge.
    if (input.GetMouseButtonDown(0)) {
        _isDraging = true;
        _startTouch = input.mousePosition();
    } else if (input.GetMouseButtonUp(0)) {
        _isDraging = false;
        Reset();
    }

    // 3. Touch edge.
    if (touch) {
        if (touch->phase == TouchPhase::Began) {
            _isDraging = true;
            _startTouch = touch->position;
        } else if (touchEnded) {
            _isDraging = false;
            Reset();
        }
    }

    // 4. Delta.
    _swipeDelta = {0, 0};
    if (_isDraging) {
        if (touch) {
            _swipeDelta = touch->position - _startTouch;
        } else if (input.GetMouseButton(0)) {
            _swipeDelta = input.mousePosition() - _startTouch;
        }
    }

    // 5. Classification.
    if (_swipeDelta.magnitude() > 50.0f) {
        const float x = _swipeDelta.x;
        const float y = _swipeDelta.y;
        // A drag from (100, 200) to (40, 210) gives (-60, 10), about 61 pixels long, so it passes
        // the threshold and goes left. A mostly vertical drag sets no flag.
        if (std::abs(x) > std::abs(y)) {
            if (x < 0) {
                _swipeLeft = true;
            } else {
                _swipeRight = true;
            }
        }
        // Ends the drag whichever way it went, so another swipe needs a new press.
        Reset();
    } else if (!_swipeHorizontal && (touchEnded || input.GetMouseButtonUp(0))) {
        _swipeUp = true;
    }

    // 6. Touch hold.
    if (touch) {
        _acumTime += touch->deltaTime;
        if (_acumTime >= _holdTime) _holdOn = true;
        if (touch->phase == TouchPhase::Ended) {
            _acumTime = 0.0f;
            _holdOn = false;
        }
    }

    // 7. Pointer hold.
    if (input.GetMouseButton(0)) {
        _acumTime += services().time.fixedDeltaTime;
        if (_acumTime >= _holdTime) _holdOn = true;
    } else {
        _holdOn = false;
        _acumTime = 0.0f;
    }

    // 8. The end of a press clears SwipeHorizontal.
    if ((input.GetMouseButtonUp(0) && _swipeHorizontal) || touchEnded) _swipeHorizontal = false;
}

}  // namespace twinfall
