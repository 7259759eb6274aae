/*
 * Keeps a wall clock and a monotonic clock that move only when told, both by the same amount in
 * Advance.
 */
#include "engine/SimulatedClock.h"

namespace engine {

SimulatedClock::SimulatedClock()
    // A fixed, ordinary date keeps simulated runs repeatable.
    : wall_(std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{12}),
      mono_(std::chrono::steady_clock::time_point{} + std::chrono::hours{1}) {}

void SimulatedClock::Advance(double seconds) {
    const auto d = std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    wall_ += d;
    mono_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Moves the wall clock alone, as when someone changes the device's date; measured intervals stay
// unaffected. Negative values move it back.
void SimulatedClock::ShiftWall(double seconds) {
    wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace engine
