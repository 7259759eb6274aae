#pragma once
// A long unattended game: the game scene played by the autopilot on a simulated clock, level after
// level and cycle after cycle, going on with a continue and then a restart whenever the figures run
// out of lives. What each level cost is reported as it ends; the whole run is summed up at the end.
// The same seed gives the same game.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace engine {
class Scene;
}

namespace twinfall {

/// One level as the run played it.
struct AutoplayLevel {
    /// Counted from 1 over the whole run.
    int number = 0;
    /// Where the level comes from ("" when no built-in level matches).
    std::string catalogue;
    int index = -1;
    int blocks = 0;
    float objectsSpeed = 0.0f;
    int inputs = 0;
    int livesLost = 0;
    /// The run's score when the level ended.
    int32_t score = 0;
    /// Simulated seconds when it ended.
    double time = 0.0;
};

struct AutoplaySummary {
    int levels = 0;
    /// Points of every run, added up.
    int64_t score = 0;
    int livesLost = 0;
    /// Runs played (a restart after a game over begins another).
    int runs = 0;
    long inputs = 0;
    /// Seconds between the two closest inputs of the autopilot.
    double smallestGap = std::numeric_limits<double>::infinity();
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    /// Plans the autopilot made, and physics steps its planner simulated.
    long plans = 0;
    long plannerWork = 0;
};

class AutoplayRun {
public:
    struct Options {
        double seconds = 60.0;
        uint64_t seed = 1;
        /// The level sets chosen in the settings.
        bool standardLevels = true;
        bool additionalLevels = true;
        /// Seconds of one frame: one physics step each, the cheapest way to run the game on.
        float frameTime = 0.02f;
        /// Before every frame, with the scene that plays it (a recording follows the runs so).
        std::function<void(engine::Scene&)> beforeFrame;
        /// When time is up, while the last scene still exists.
        std::function<void(engine::Scene&)> atEnd;
        /// Frame times instead of frameTime (a varying frame rate); called before every frame.
        std::function<float()> nextFrameTime;
    };

    /// Plays as `options` say; `onLevel` hears of each level as it ends (and of the one under way
    /// when time is up). Uses the game's process-wide settings, put back to a fresh process's first.
    static AutoplaySummary Play(const Options& options, const std::function<void(const AutoplayLevel&)>& onLevel);
};

}  // namespace twinfall
