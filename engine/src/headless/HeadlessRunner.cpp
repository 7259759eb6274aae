/*
 * Runs the engine without a window, on simulated time and scripted input. The constructor gathers
 * the services and builds the engine on them. Input calls only put timed events in a sorted
 * script; each Frame applies those that are due, moves the clock and then runs the engine for the
 * same time step. Nothing happens until the caller runs frames, through Frame, Frames, Seconds or
 * RunWhile. The lookups read the scene as the last frame left it.
 */
#include "engine/Headless.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SqliteStore.h"

namespace engine {

// app_ is built from options_, so options_ must be declared before it.
HeadlessRunner::HeadlessRunner(HeadlessOptions options) : options_(std::move(options)), app_(options_.language) {
    if (options_.dataDir.empty()) {
        store_ = std::make_unique<MemoryStore>();
    } else {
        std::string dir = options_.dataDir;
        if (dir.back() != '/') dir += '/';
        store_ = std::make_unique<SqliteStore>(dir + "twinfall.db");
    }
    services_.store = store_.get();
    // Audio and app passed in by the caller are used by pointer and not owned; they must outlive
    // the runner.
    services_.audio = options_.audio ? options_.audio : &audio_;
    services_.app = options_.app ? options_.app : &app_;
    services_.clock = &clock_;
    services_.random.Seed(options_.seed);
    services_.screen = {options_.screenWidth, options_.screenHeight};
    services_.drawn = options_.drawn;
    engine_ = std::make_unique<Engine>(services_);
}

// The engine goes first, while the store, clock and other services it was built on still exist.
HeadlessRunner::~HeadlessRunner() { engine_.reset(); }

bool HeadlessRunner::Load(const std::string& name) { return engine_->LoadNow(name); }

void HeadlessRunner::Frame() {
    // This is the time the frame moves on to, so an event due within the frame is applied before
    // the engine runs it.
    const double frameStart = now() + options_.frameTime;
    if (!script_.empty()) {
        // The script is kept in time order (Schedule inserts in place); deliver what is due.
        size_t due = 0;
        while (due < script_.size() && script_[due].at <= frameStart + 1e-9) ++due;
        // Moved out of the script before any is applied, since an event may call Schedule and
        // shift the vector. What it schedules waits for a later frame, even with delay 0.
        std::vector<Scripted> ready(script_.begin(), script_.begin() + static_cast<long>(due));
        script_.erase(script_.begin(), script_.begin() + static_cast<long>(due));
        for (auto& s : ready) s.apply();
    }
    clock_.Advance(options_.frameTime);
    engine_->Frame(options_.frameTime);
}

void HeadlessRunner::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void HeadlessRunner::Seconds(double seconds) {
    // The small margin absorbs rounding: 1 second at 0.02 a frame takes 50 frames, not 51.
    const double end = now() + seconds - 1e-9;
    while (now() < end) Frame();
}

// Returns true once keepGoing says stop, false when time runs out. The condition is asked first,
// so one that ends on the very last frame still succeeds.
bool HeadlessRunner::RunWhile(const std::function<bool()>& keepGoing, double maxSeconds) {
    const double end = now() + maxSeconds;
    while (keepGoing()) {
        if (now() >= end) return false;
        Frame();
    }
    return true;
}

void HeadlessRunner::Schedule(double delay, std::function<void()> apply) {
    // After every event due at the same time or earlier, so equal times keep the order scheduled.
    const double at = now() + delay;
    auto place = std::upper_bound(script_.begin(), script_.end(), at, [](double t, const Scripted& s) { return t < s.at; });
    script_.insert(place, {at, std::move(apply)});
}

void HeadlessRunner::PressAt(double delay, Vector2 pos) {
    // Scripted events hold this, so the runner must stay at one address while any are waiting.
    Schedule(delay, [this, pos] { services_.input.QueuePointerDown(pos); });
}
void HeadlessRunner::ReleaseAt(double delay, Vector2 pos) {
    Schedule(delay, [this, pos] { services_.input.QueuePointerUp(pos); });
}
// At 0.02 a frame, a 0.05 second tap presses in the next frame and releases in the third.
void HeadlessRunner::Tap(Vector2 pos, double duration) {
    PressAt(0.0, pos);
    ReleaseAt(duration, pos);
}
void HeadlessRunner::TouchBeginAt(double delay, int finger, Vector2 pos) {
    Schedule(delay, [this, finger, pos] {
        services_.input.QueueTouchBegin(finger, pos);
        // The first finger can double as the pointer, for code that listens only to that; other
        // fingers stay touches.
        if (options_.touchAlsoPointer && finger == 0) services_.input.QueuePointerDown(pos);
    });
}
void HeadlessRunner::TouchMoveAt(double delay, int finger, Vector2 pos) {
    Schedule(delay, [this, finger, pos] {
        services_.input.QueueTouchMove(finger, pos);
        if (options_.touchAlsoPointer && finger == 0) services_.input.QueuePointerMove(pos);
    });
}
void HeadlessRunner::TouchEndAt(double delay, int finger, Vector2 pos) {
    Schedule(delay, [this, finger, pos] {
        services_.input.QueueTouchEnd(finger, pos);
        if (options_.touchAlsoPointer && finger == 0) services_.input.QueuePointerUp(pos);
    });
}
void HeadlessRunner::TouchCancelAt(double delay, int finger) {
    Schedule(delay, [this, finger] {
        services_.input.QueueTouchCancel(finger);
        // A cancel carries no position, so the pointer is let go where it last was.
        if (options_.touchAlsoPointer && finger == 0) services_.input.QueuePointerUp(services_.input.mousePosition());
    });
}
void HeadlessRunner::BackAt(double delay) {
    Schedule(delay, [this] { services_.input.QueueBack(); });
}
void HeadlessRunner::KeyTapAt(double delay, double duration) {
    // The position is read when the event is applied, not when it is scheduled, so earlier pointer
    // moves count.
    Schedule(delay, [this] { services_.input.QueueKeyDown(services_.input.mousePosition()); });
    Schedule(delay + duration, [this] { services_.input.QueueKeyUp(services_.input.mousePosition()); });
}
void HeadlessRunner::NavigateAt(double delay, NavKey key) {
    Schedule(delay, [this, key] { services_.input.QueueNavigate(key); });
}
void HeadlessRunner::PointerMoveAt(double delay, Vector2 pos) {
    Schedule(delay, [this, pos] { services_.input.QueuePointerMove(pos); });
}
void HeadlessRunner::FocusAt(double delay, bool focused) {
    Schedule(delay, [this, focused] { engine_->SetFocus(focused); });
}

Vector2 HeadlessRunner::CanvasToScreen(Vector2 canvas) const {
    return engine::CanvasToScreen(canvas, services_.screen.width, services_.screen.height);
}

// The position is fixed now, while press and release come in later frames: an element that moves
// away in between is missed. Without a RectTransform nothing is scheduled.
void HeadlessRunner::Click(const GameObject& element) {
    const auto* rt = element.GetComponent<RectTransform>();
    if (!rt) return;
    Tap(CanvasToScreen(rt->WorldRect().center()), 0.05);
}

GameObject* HeadlessRunner::Find(const std::string& name) const {
    Scene* s = engine_->scene();
    return s ? s->Find(name) : nullptr;
}

std::string HeadlessRunner::LabelText(const std::string& name) const {
    Scene* s = engine_->scene();
    if (!s) return {};
    for (const auto& o : s->objects()) {
        // A match without a Text below it does not end the search; a later object of the same name
        // may have one. No match and an empty label both give an empty string.
        if (o->name() != name || o->isDestroyed() || o->isTemplate()) continue;
        if (const auto* t = o->GetComponentInChildren<Text>()) return t->text;
    }
    return {};
}

}  // namespace engine
