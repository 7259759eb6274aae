#pragma once
// Recorded runs on the command line: --record FILE in every way of playing, --headless --replay FILE,
// and the runs a window keeps and watches (docs/replays.md).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "replay/RunArchive.h"
#include "replay/RunReplay.h"

namespace engine {
class Services;
}

namespace twinfall {

/// The recorder of --record FILE (seeded by --seed), or none without it.
std::unique_ptr<RunRecorder> MakeRecorder(const Options& options);
/// Ends the run under way (call while its scene exists); false, after a one-line error, when the
/// file could not be written.
bool FinishRecording(RunRecorder& recorder, const Options& options);

/// The archive of a window or a picture: the runs kept in `folder` ("" for none, in memory), and
/// --record's file; `onWritten` follows each write of a kept file.
std::unique_ptr<RunArchive> MakeArchive(const Options& options, engine::Services& services, std::string folder,
                                        std::function<void()> onWritten = {});
/// Ends the run under way (call while its scene exists); false, after a one-line error, when
/// --record's file could not be written.
bool FinishRecording(RunArchive& archive, const Options& options);
/// Reads --replay's file for watching it; after a one-line error, none.
std::optional<ReplayFile> ReadReplayToWatch(const Options& options);

/// `--headless --replay FILE [--refresh N|vary]`: plays the recorded run again as fast as it can
/// and prints the one-line JSON summary of --headless --autoplay with "matches" added. Exit status
/// 0 when it matches the file's own summary, 3 when it does not, 2 when the file cannot be read.
int RunReplay(const Options& options);

}  // namespace twinfall
