#pragma once
// Pointer, touch and key state of the current frame. A back end queues device events between
// frames; BeginFrame turns them into this frame's edges (down, up) and held states. Pointer
// positions are in window pixels with the origin at the bottom-left corner, y up.
//
// Physics steps do not line up with frames (50 steps a second against 60 frames, say), so inside
// a physics step each edge is reported exactly once: in the first step after the frame that read
// it. A press in a frame that has no step is seen by the next step rather than lost, and a frame
// with two steps does not report one release twice. Update() sees the plain per-frame edges.
//
// A press that lands on the user interface (a button, a toggle, a panel) belongs to it alone: the
// engine claims it in the frame it goes down, and physics steps then see neither its press, its
// hold nor its release. The per-frame edges, which route taps to the buttons, still report it.

#include <functional>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Keys that move the focus between buttons: arrows or a gamepad's d-pad, Tab and Shift+Tab.
enum class NavKey { Up, Down, Left, Right, Next, Previous };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    /// Seconds since this touch was last reported (0 in the frame it began).
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
};

/// All that one physics step sees of the devices: what a recording keeps and a replay gives back.
struct StepInput {
    bool down = false;
    bool up = false;
    /// The primary button is held (and its press is not the interface's).
    bool held = false;
    bool back = false;
    Vector2 pointer{};
    std::vector<Touch> touches;
};

class Input {
public:
    /// Only button 0, the primary pointer button, is tracked.
    bool GetMouseButtonDown(int button) const { return button == 0 && (inStep_ ? step_.down : down_); }
    bool GetMouseButtonUp(int button) const { return button == 0 && (inStep_ ? step_.up : up_); }
    bool GetMouseButton(int button) const { return button == 0 && (inStep_ ? step_.held : held_); }
    Vector2 mousePosition() const { return inStep_ ? step_.pointer : pointer_; }
    int touchCount() const { return static_cast<int>(Touches().size()); }
    const Touch& GetTouch(int index) const { return Touches().at(static_cast<size_t>(index)); }
    /// Escape, a phone's back key or a gamepad's B/Start went down this frame.
    bool backPressed() const { return inStep_ ? step_.back : back_; }
    /// Focus moves asked for this frame, in order.
    const std::vector<NavKey>& navigation() const { return navigation_; }
    /// This frame's press (or release) of the primary button came from a key or a gamepad button,
    /// not from a pointer or a touch: it lands nowhere on the screen.
    bool downFromKey() const { return down_ && downFromKey_; }
    bool upFromKey() const { return up_ && upFromKey_; }

    // A pointer that is no device (the autopilot, a scripted test): events in arrival order,
    // applied by the next frame. Positions in window pixels, origin bottom-left, y up.
    /// The primary button goes down at `pos`.
    void QueuePointerDown(Vector2 pos) { queue_.push_back({Event::Down, pos, 0}); }
    /// The primary button goes up at `pos`.
    void QueuePointerUp(Vector2 pos) { queue_.push_back({Event::Up, pos, 0}); }
    /// The pointer moves to `pos`.
    void QueuePointerMove(Vector2 pos) { queue_.push_back({Event::Move, pos, 0}); }

    /// Replays: each physics step sees what `source` gives instead of the devices (which the
    /// frames, and so the interface, still see); an empty function gives the devices back.
    void SetStepSource(std::function<void(StepInput&)> source) { stepSource_ = std::move(source); }
    /// Recordings: `observer` hears what each physics step sees, before the step runs.
    void SetStepObserver(std::function<void(const StepInput&)> observer) { stepObserver_ = std::move(observer); }

private:
    // The back ends' side (SdlInput, HeadlessRunner): device events in arrival order, applied by
    // the next BeginFrame.
    friend class SdlInput;
    friend class HeadlessRunner;
    void QueueTouchBegin(int finger, Vector2 pos) { queue_.push_back({Event::TouchBegin, pos, finger}); }
    void QueueTouchMove(int finger, Vector2 pos) { queue_.push_back({Event::TouchMove, pos, finger}); }
    void QueueTouchEnd(int finger, Vector2 pos) { queue_.push_back({Event::TouchEnd, pos, finger}); }
    void QueueTouchCancel(int finger) { queue_.push_back({Event::TouchCancel, {}, finger}); }
    void QueueBack() { queue_.push_back({Event::Back, {}, 0}); }
    /// The primary button pressed or released by a key (Space, Enter) or a gamepad's A.
    void QueueKeyDown(Vector2 pos) { queue_.push_back({Event::Down, pos, 1}); }
    void QueueKeyUp(Vector2 pos) { queue_.push_back({Event::Up, pos, 1}); }
    void QueueNavigate(NavKey key) { queue_.push_back({Event::Navigate, {}, static_cast<int>(key)}); }

    // The frame loop's side (EngineAccess gives the engine's test support the same).
    friend class Engine;
    friend class EngineAccess;
    /// Turns the queued events into this frame's edges; `unscaledDt` in seconds of real time.
    void BeginFrame(float unscaledDt);
    /// The pointer press that went down this frame belongs to the user interface; physics steps
    /// never see it, from its press to its release.
    void ClaimPointerPress();
    /// The touch of `finger` that began this frame belongs to the user interface.
    void ClaimTouch(int finger);
    /// This frame's key press went to the focused button: neither the steps nor the interface's
    /// taps see it, from its press to its release.
    void ConsumePointerPress();
    /// Touches that began this frame (finger, position), including any that also ended in it.
    const std::vector<Touch>& touchesBegun() const { return begun_; }
    /// A physics step of `dt` seconds begins or ends.
    void BeginFixedStep(float dt);
    void EndFixedStep() { inStep_ = false; }
    /// Releases every pressed button and cancels every touch in the next frame, as when a device disappears.
    void ReleaseAll();

    struct Event {
        enum Kind { Down, Up, Move, TouchBegin, TouchMove, TouchEnd, TouchCancel, Back, Navigate } kind;
        Vector2 pos;
        int finger;
    };
    struct TouchEdge {
        int finger;
        bool began, ended, canceled;
        Vector2 lastPosition;
    };
    const std::vector<Touch>& Touches() const { return inStep_ ? step_.touches : touches_; }
    TouchEdge& EdgeOf(int finger);
    std::vector<Event> queue_;
    std::vector<TouchEdge> pendingTouchEdges_;
    StepInput step_;
    std::function<void(StepInput&)> stepSource_;
    std::function<void(const StepInput&)> stepObserver_;
    bool inStep_ = false;
    bool pendingDown_ = false;
    bool pendingUp_ = false;
    bool pendingBack_ = false;
    std::vector<Event> applying_;
    std::vector<Touch> touches_;
    std::vector<Touch> begun_;
    /// Fingers whose touch belongs to the user interface, until the finger touches again.
    std::vector<int> claimedFingers_;
    bool claimed_ = false;
    bool consumed_ = false;
    bool pressFromKey_ = false;
    bool downFromKey_ = false;
    bool upFromKey_ = false;
    std::vector<NavKey> navigation_;
    bool downBefore_ = false;
    bool upBefore_ = false;
    bool downThisFrame_ = false;
    bool upClaimedPress_ = false;
    Vector2 pointer_{};
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool back_ = false;
};

}  // namespace engine
