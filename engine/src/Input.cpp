/*
 * Turns queued device events into two views of input, one for the frame and one for the physics
 * steps. BeginFrame drains the queue into the frame's flags and touches and adds presses, releases
 * and touch edges to pending state, which waits until BeginFixedStep takes it; so a press outlives
 * frames without a step and reaches a single step. Claims made between the two calls hide a press
 * or a finger from the steps while the frame still sees it, and consuming a press hides it from
 * both.
 */
#include "engine/Input.h"

#include <algorithm>
#include <utility>

namespace engine {

void Input::BeginFrame(float unscaledDt) {
    down_ = up_ = back_ = false;
    downFromKey_ = upFromKey_ = false;
    navigation_.clear();
    // Touches that ended last frame are gone; the others are carried over unchanged.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime = unscaledDt;
    }
    begun_.clear();
    // Saved before this frame's events are added, so that ClaimPointerPress can put back what
    // earlier frames left pending and drop this frame's press alone.
    downBefore_ = pendingDown_;
    upBefore_ = pendingUp_;
    bool upSeen = false;  // a release that steps may see
    applying_.swap(queue_);
    for (const Event& e : applying_) {
        // A finished touch does not match, so a finger id that comes back within the same frame
        // starts a new touch.
        auto find = [&](int finger) -> Touch* {
            for (Touch& t : touches_) {
                if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
            }
            return nullptr;
        };
        switch (e.kind) {
            case Event::Down:
                pointer_ = e.pos;
                // While something is held, further presses only move the pointer: a key pressed
                // during a mouse hold leaves pressFromKey_ false, and the first release ends the
                // hold.
                if (!held_) {
                    down_ = true;
                    held_ = true;
                    pressFromKey_ = downFromKey_ = e.finger == 1;
                }
                break;
            case Event::Up:
                pointer_ = e.pos;
                if (held_) {
                    held_ = false;
                    if (std::exchange(consumed_, false)) {
                        claimed_ = false;  // the focused button's press: nobody sees its release
                        break;
                    }
                    up_ = true;
                    upFromKey_ = pressFromKey_;
                    // The release of a press the interface took is its own too.
                    if (!std::exchange(claimed_, false)) upSeen = true;
                }
                break;
            case Event::Navigate:
                navigation_.push_back(static_cast<NavKey>(e.finger));
                break;
            case Event::Move:
                pointer_ = e.pos;
                break;
            case Event::TouchBegin:
                if (!find(e.finger)) {
                    std::erase(claimedFingers_, e.finger);
                    begun_.push_back({e.finger, e.pos, {}, 0.0f, TouchPhase::Began});
                    touches_.push_back({e.finger, e.pos, {}, 0.0f, TouchPhase::Began});
                    EdgeOf(e.finger) = {e.finger, true, false, false, e.pos};
                }
                break;
            case Event::TouchMove:
                if (Touch* t = find(e.finger)) {
                    // Moves within a frame add up: from x = 10 to 12 and then to 15 gives a delta
                    // of 2 + 3 = 5. A touch that began this frame keeps its Began phase all the
                    // same.
                    t->deltaPosition += e.pos - t->position;
                    t->position = e.pos;
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case Event::TouchEnd:
                if (Touch* t = find(e.finger)) {
                    t->position = e.pos;
                    t->phase = TouchPhase::Ended;
                    TouchEdge& edge = EdgeOf(e.finger);
                    edge.ended = true;
                    edge.lastPosition = e.pos;
                }
                break;
            case Event::TouchCancel:
                if (Touch* t = find(e.finger)) {
                    t->phase = TouchPhase::Canceled;
                    TouchEdge& edge = EdgeOf(e.finger);
                    edge.canceled = true;
                    edge.lastPosition = t->position;
                }
                break;
            case Event::Back:
                back_ = true;
                break;
        }
    }
    applying_.clear();
    // Kept apart from down_, which ConsumePointerPress clears, so that a later claim in the same
    // frame still knows there was a press.
    downThisFrame_ = down_;
    // True when the frame's release ended a press claimed earlier. That release never became
    // pending, so a claim on a new press has none to take back.
    upClaimedPress_ = up_ && !upSeen;
    pendingDown_ |= down_;
    pendingUp_ |= upSeen;
    pendingBack_ |= back_;
}

void Input::ClaimPointerPress() {
    if (!downThisFrame_) return;
    // Steps see what was pending from earlier frames, nothing of this press.
    pendingDown_ = downBefore_;
    // A press still held stays claimed until its release arrives, and the steps see neither the
    // hold nor the release.
    if (held_) {
        claimed_ = true;
    } else if (!upClaimedPress_) {
        pendingUp_ = upBefore_;  // pressed and released within this frame
    }
}

// Goes further than a claim, since the frame loses the press as well. If it is still held,
// consumed_ makes BeginFrame swallow the release without raising up_.
void Input::ConsumePointerPress() {
    if (!downThisFrame_) return;
    ClaimPointerPress();
    down_ = false;
    if (held_) {
        consumed_ = true;
    } else {
        up_ = false;  // pressed and released within this frame
    }
}

// The claim outlasts the touch and is lifted when a new touch begins with the same id. Edges
// already pending are dropped, so no step reports them.
void Input::ClaimTouch(int finger) {
    if (std::find(claimedFingers_.begin(), claimedFingers_.end(), finger) == claimedFingers_.end()) {
        claimedFingers_.push_back(finger);
    }
    std::erase_if(pendingTouchEdges_, [&](const TouchEdge& e) { return e.finger == finger; });
}

// Finds the finger's pending edge or adds an empty one. The reference points into the vector, so
// use it before another edge is added.
Input::TouchEdge& Input::EdgeOf(int finger) {
    for (TouchEdge& e : pendingTouchEdges_) {
        if (e.finger == finger) return e;
    }
    pendingTouchEdges_.push_back({finger, false, false, false, {}});
    return pendingTouchEdges_.back();
}

void Input::BeginFixedStep(float dt) {
    inStep_ = true;
    // Taking the flags clears them: of several steps in one frame the first alone sees down, up
    // and back, while held shows in each.
    step_.down = std::exchange(pendingDown_, false);
    step_.up = std::exchange(pendingUp_, false);
    step_.back = std::exchange(pendingBack_, false);
    step_.held = held_ && !claimed_;
    step_.pointer = pointer_;
    std::vector<Touch>& stepTouches = step_.touches;
    stepTouches.clear();
    auto edgeOf = [&](int finger) -> const TouchEdge* {
        for (const TouchEdge& e : pendingTouchEdges_) {
            if (e.finger == finger) return &e;
        }
        return nullptr;
    };
    const auto claimed = [&](int finger) {
        return std::find(claimedFingers_.begin(), claimedFingers_.end(), finger) != claimedFingers_.end();
    };
    for (const Touch& t : touches_) {
        if (claimed(t.fingerId)) continue;
        Touch copy = t;
        copy.deltaTime = dt;
        if (const TouchEdge* e = edgeOf(t.fingerId)) {
            // A finger may begin and end between two steps and is then reported once, by its last
            // state: canceled outranks ended, and ended outranks began.
            if (e->canceled) copy.phase = TouchPhase::Canceled;
            else if (e->ended) copy.phase = TouchPhase::Ended;
            else if (e->began) copy.phase = TouchPhase::Began;
            if (copy.phase == TouchPhase::Began) copy.deltaTime = 0.0f;
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            continue;  // reported by an earlier step
        } else if (t.phase == TouchPhase::Began) {
            // An earlier step took the edge, so the touch must not begin a second time.
            copy.phase = TouchPhase::Stationary;
        }
        stepTouches.push_back(copy);
    }
    // Touches that ended in a frame without a step are gone from the frame's list; report them now.
    for (const TouchEdge& e : pendingTouchEdges_) {
        if (!(e.ended || e.canceled) || claimed(e.finger)) continue;
        const bool listed = std::any_of(stepTouches.begin(), stepTouches.end(),
                                        [&](const Touch& t) { return t.fingerId == e.finger; });
        if (!listed) {
            stepTouches.push_back({e.finger, e.lastPosition, {}, dt, e.canceled ? TouchPhase::Canceled : TouchPhase::Ended});
        }
    }
    pendingTouchEdges_.clear();
    // The observer comes second and so gets the step's input as the source leaves it.
    if (stepSource_) stepSource_(step_);
    if (stepObserver_) stepObserver_(step_);
}

void Input::ReleaseAll() {
    // Whatever the device still had pressed ends in the next frame, as a release would.
    queue_.clear();
    // The releases take the ordinary path through BeginFrame, which also lifts a claimed or
    // consumed mark.
    if (held_) queue_.push_back({Event::Up, pointer_, 0});
    for (const Touch& t : touches_) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) queue_.push_back({Event::TouchCancel, {}, t.fingerId});
    }
}

}  // namespace engine
