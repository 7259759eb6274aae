#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine whose
// body reads as the numbered steps of a behaviour, with a named clock on every wait:
//
//     Routine Blink() {
//         for (int i = 0; i < 10; ++i) {
//             Toggle();
//             co_await WaitForSeconds(0.1f);        // scaled time: stands still at time scale 0
//         }
//         co_await WaitForSecondsRealtime(1.0f);    // real time: runs on while paused
//     }
//
// A routine belongs to the component that started it (Component::StartCoroutine) and is
// destroyed with it. Waits on scaled time count physics time (Time::fixedTime) and resume after
// the physics step that reaches them, so that play is the same at any frame rate; waits on real
// time and for the next frame resume once per frame, after every Update. A wait that follows
// another wait on the same clock counts from when the first was due, so ten waits of 0.1 s take
// one second whatever the frame rate.

#include "engine/Coroutine.h"
#include <exception>
#include <utility>

namespace engine {

enum class WaitClock { None, NextFrame, Scaled, Realtime };

/// Wait on scaled time (Time::time); stands still while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
/// Wait on unscaled time; runs on while the time scale is 0.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
/// Resume in the next frame's routine phase.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        WaitClock clock = WaitClock::None;
        double seconds = 0.0;
        bool waitRequested = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) { return Request(WaitClock::Scaled, w.seconds); }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            return Request(WaitClock::Realtime, w.seconds);
        }
        std::suspend_always await_transform(NextFrame) { return Request(WaitClock::NextFrame, 0.0); }

    private:
        std::suspend_always Request(WaitClock c, double s) {
            clock = c;
            seconds = s;
            waitRequested = true;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

}  // namespace engine
