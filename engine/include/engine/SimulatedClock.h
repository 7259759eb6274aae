#pragma once
// The device clock of a headless run: it stands still until the runner moves it, one frame time
// after another, so that dates and durations the game reads repeat from run to run.

#include <chrono>

#include "engine/Application.h"

namespace engine {

/// A clock that moves only when told: the headless runner advances it with each frame.
class SimulatedClock : public DeviceClock {
public:
    /// Starts at noon on an ordinary date, with the monotonic clock an hour after its epoch.
    SimulatedClock();
    std::chrono::system_clock::time_point WallNow() const override { return wall_; }
    std::chrono::steady_clock::time_point MonotonicNow() const override { return mono_; }
    /// Moves both clocks forward by `seconds`.
    void Advance(double seconds);
    /// Moves only the wall clock by `seconds` (a time sync or a daylight-saving change), by any amount.
    void ShiftWall(double seconds);

private:
    std::chrono::system_clock::time_point wall_;
    std::chrono::steady_clock::time_point mono_;
};

}  // namespace engine
