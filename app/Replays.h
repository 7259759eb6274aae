#pragma once
// Recorded runs on the command line: --record FILE in every way of playing, and
// --headless --replay FILE (docs/replays.md).

#include <memory>

#include "CommandLine.h"
#include "replay/RunReplay.h"

namespace twinfall {

/// The recorder of --record FILE (seeded by --seed), or none without it.
std::unique_ptr<RunRecorder> MakeRecorder(const Options& options);
/// Ends the run under way (call while its scene exists); false, after a one-line error, when the
/// file could not be written.
bool FinishRecording(RunRecorder& recorder, const Options& options);

/// `--headless --replay FILE [--refresh N|vary]`: plays the recorded run again as fast as it can
/// and prints the one-line JSON summary of --headless --autoplay with "matches" added. Exit status
/// 0 when it matches the file's own summary, 3 when it does not, 2 when the file cannot be read.
int RunReplay(const Options& options);

}  // namespace twinfall
