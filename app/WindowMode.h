#pragma once
// The two ways twinfall draws: in a window, and offscreen into a PNG file.

#include "CommandLine.h"

namespace twinfall {

/// Plays in a window until the player quits (or --frames / --seconds run out); the exit status.
/// No usable font or no display: a message on stderr and status 2.
int RunWindow(const Options& options);

/// Runs the scene headless for --after simulated seconds (at least one frame), draws it with the
/// software renderer at 540 x 960 and writes the PNG; the exit status.
int RunScreenshot(const Options& options);

}  // namespace twinfall
