#pragma once
// Plays one level alone in a fresh headless game scene with the autopilot: the figures at rest,
// the speed multiplier set, the level spawned on the row as the wave spawner would, and play run
// until every block of it has gone past the figures. The level passes when the autopilot gets
// through without a contact that costs a life and never needs two inputs closer than the
// smallest gap a player can manage.

#include <functional>
#include <limits>
#include <string>

#include "autopilot/Autopilot.h"
#include "core/GameController.h"

namespace twinfall {

struct LevelCheckResult {
    bool passed = false;
    /// Every block went past the figures within the time limit.
    bool finished = false;
    /// Contacts that cost a life (or would have, in a recovery period's absence).
    int livesLost = 0;
    int inputs = 0;
    /// Seconds between the two closest inputs; infinity with fewer than two.
    double smallestGap = std::numeric_limits<double>::infinity();
    /// Simulated seconds from the spawn to the end.
    double seconds = 0.0;
    long plans = 0;
    long unsafePlans = 0;
    long plannerWork = 0;
};

class LevelCheck {
public:
    struct Options {
        /// The speed multiplier the level is played at.
        float objectsSpeed = 0.7f;
        /// The smallest gap between two inputs that a pass allows, seconds.
        double smallestGap = 0.35;
        float frameTime = 1.0f / 60.0f;
        /// Simulated seconds after which an unfinished level fails.
        double limit = 90.0;
        Autopilot::Settings pilot;
        /// The figures start swapped, as after a colour change: the demon pulled to the right.
        bool swapped = false;
        /// Called once the scene has been set up, before the level is spawned (to try scene values).
        std::function<void(engine::Scene&, GameController&)> prepare;
    };

    /// The speed multiplier at the start of a process.
    static float StartObjectsSpeed() { return 0.7f; }
    /// The multiplier the spawner settles on: 0.7 raised by 0.02 while below 1, in float arithmetic.
    static float FinalObjectsSpeed();

    /// Plays `level` as the options say. Uses the process-wide settings of the game (they are put
    /// back to a fresh process's values first), so checks run one at a time.
    static LevelCheckResult Run(const LevelBlocks& level, const Options& options);
};

}  // namespace twinfall
