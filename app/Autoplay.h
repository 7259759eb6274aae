#pragma once
// The autopilot's two command-line runs: a long headless game, and the check of every built-in
// level.

#include "CommandLine.h"

namespace twinfall {

/// `--headless --autoplay [--seconds N] [--seed S]`: plays N simulated seconds (60 by default)
/// with the autopilot, prints one line per level and then a one-line JSON summary. Returns 0.
int RunAutoplay(const Options& options);

/// `--check-levels`: plays every built-in level alone at the start speed and at the final speed,
/// prints one line per level and a table per catalogue. Returns 1 when any level fails.
int RunCheckLevels(const Options& options);

}  // namespace twinfall
