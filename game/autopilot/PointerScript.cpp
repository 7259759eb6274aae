/*
 * Turns a plan's timed edges and the clicks on buttons into pointer events queued on the engine's
 * input. Follow swaps the plan and rewinds the edge cursor, which Queue then moves forward. A
 * press under way outlives such a swap, while a button click has its own counters, which run down
 * only through calls to Clicking.
 */
#include "autopilot/PointerScript.h"

#include <utility>

#include "engine/Input.h"
#include "engine/UI.h"

namespace twinfall {

namespace {

/// Frames a button click holds the pointer down.
constexpr int kClickFrames = 3;
/// Frames after a click in which nothing is clicked again: the button takes a frame or two to act.
constexpr int kClickPause = 30;

}  // namespace

void PointerScript::Follow(Plan plan, long base) {
    _plan = std::move(plan);
    _planBase = base;
    _nextEdge = 0;
}

void PointerScript::Queue(long n, engine::Vector2 pixel, double now, engine::Input& input) {
    const long next = n + 1;
    // A tap's release follows its press after a fixed number of steps, whatever the plan says since.
    if (_down && _tapReleaseStep != 0 && _tapReleaseStep <= next) {
        Release(pixel, input);
        _tapReleaseStep = 0;
        // A tap is noted once, at its press, so its release moves only this mark.
        _lastQueuedStep = next;
    }
    if (_planBase < 0) return;
    while (_nextEdge < _plan.edges.size()) {
        const PlanEdge& e = _plan.edges[_nextEdge];
        if (_planBase + e.step > next) break;
        ++_nextEdge;
        if (!e.input) continue;
        if (e.edge == PointerEdge::Press && !_down) {
            // The cursor already stands on the edge after the press; when that one is not an
            // input, the press is a tap.
            const bool tap = _nextEdge < _plan.edges.size() && !_plan.edges[_nextEdge].input;
            Press(pixel, input);
            _pressStep = next;
            // With base 100, a press at step 5 and its release at 8, a call with n = 104 presses
            // for step 105 and sets the release to 108.
            _tapReleaseStep = tap ? next + (_plan.edges[_nextEdge].step - e.step) : 0;
            _inputs.push_back({now, next, tap ? InputMoment::Kind::Tap : InputMoment::Kind::HoldPress});
            _lastInputStep = next;
            _lastQueuedStep = next;
        } else if (e.edge == PointerEdge::Release && _down && _tapReleaseStep == 0) {
            Release(pixel, input);
            _inputs.push_back({now, next, InputMoment::Kind::HoldRelease});
            _lastInputStep = next;
            _lastQueuedStep = next;
        }
    }
}

void PointerScript::ClickButton(engine::GameObject& button, const engine::ScreenInfo& screen, engine::Input& input) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return;
    _clickPixel = engine::CanvasToScreen(rect->WorldRect().center(), screen.width, screen.height);
    input.QueuePointerDown(_clickPixel);
    _clickFrames = kClickFrames;
    _clickPause = kClickPause;
    ++_buttons;
}

// With counters of 3 and 30, the third call queues the release, the next 30 are the pause and the
// 34th returns false.
bool PointerScript::Clicking(engine::Input& input) {
    if (_clickFrames > 0) {
        if (--_clickFrames == 0) input.QueuePointerUp(_clickPixel);
        return true;
    }
    if (_clickPause > 0) {
        --_clickPause;
        return true;
    }
    return false;
}

void PointerScript::Press(engine::Vector2 pixel, engine::Input& input) {
    input.QueuePointerDown(pixel);
    _down = true;
}

void PointerScript::Release(engine::Vector2 pixel, engine::Input& input) {
    input.QueuePointerUp(pixel);
    _down = false;
}

}  // namespace twinfall
