#pragma once
// Pointer, touch and key state of the current frame. A back end queues device events between
// frames; BeginFrame turns them into this frame's edges (down, up) and held states. Pointer
// positions are in window pixels with the origin at the bottom-left corner, y up.

#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    /// Seconds since this touch was last reported (0 in the frame it began).
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Only button 0, the primary pointer button, is tracked.
    bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    Vector2 mousePosition() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    /// Escape, a phone's back key or a gamepad's B/Start went down this frame.
    bool backPressed() const { return back_; }

    // Back-end side: events in arrival order, applied by the next BeginFrame.
    void QueuePointerDown(Vector2 pos) { queue_.push_back({Event::Down, pos, 0}); }
    void QueuePointerUp(Vector2 pos) { queue_.push_back({Event::Up, pos, 0}); }
    void QueuePointerMove(Vector2 pos) { queue_.push_back({Event::Move, pos, 0}); }
    void QueueTouchBegin(int finger, Vector2 pos) { queue_.push_back({Event::TouchBegin, pos, finger}); }
    void QueueTouchMove(int finger, Vector2 pos) { queue_.push_back({Event::TouchMove, pos, finger}); }
    void QueueTouchEnd(int finger, Vector2 pos) { queue_.push_back({Event::TouchEnd, pos, finger}); }
    void QueueTouchCancel(int finger) { queue_.push_back({Event::TouchCancel, {}, finger}); }
    void QueueBack() { queue_.push_back({Event::Back, {}, 0}); }

    void BeginFrame(float unscaledDt);
    /// Releases every pressed button and cancels every touch in the next frame, as when a device disappears.
    void ReleaseAll();

private:
    struct Event {
        enum Kind { Down, Up, Move, TouchBegin, TouchMove, TouchEnd, TouchCancel, Back } kind;
        Vector2 pos;
        int finger;
    };
    std::vector<Event> queue_;
    std::vector<Event> applying_;
    std::vector<Touch> touches_;
    Vector2 pointer_{};
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool back_ = false;
};

}  // namespace engine
