/*
 * Ties the record and replay options of the command line to the recorder, the archive and the
 * replay player. Both ways of finishing a recording end the run first and then share one report,
 * so the recorder's result is read only after that run has ended. Playing a file headless prints
 * its one JSON line on stdout, while errors and notices go to stderr, so a script can parse stdout
 * alone.
 */
#include "Replays.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "engine/Log.h"

namespace twinfall {

std::unique_ptr<RunRecorder> MakeRecorder(const Options& options) {
    // Null means --record was not given; test for it before FinishRecording, which takes a
    // reference.
    if (options.record.empty()) return nullptr;
    return std::make_unique<RunRecorder>(options.record, TWINFALL_VERSION, options.seed);
}

namespace {

/// Tells what --record came to: false (with the reason) when the file could not be written.
bool ReportRecording(const RunRecorder& recorder, const Options& options) {
    // The error is tested before the count, so a failed write is not announced as a run that was
    // never played.
    if (!recorder.error().empty()) {
        std::cerr << "twinfall: " << recorder.error() << "\n";
        return false;
    }
    // Only a notice: the result stays true, so having played no run does not count as a failure.
    if (recorder.written() == 0) {
        std::cerr << "twinfall: no run was played, so nothing was written to " << options.record << "\n";
    }
    return true;
}

}  // namespace

bool FinishRecording(RunRecorder& recorder, const Options& options) {
    recorder.Finish();
    return ReportRecording(recorder, options);
}

std::unique_ptr<RunArchive> MakeArchive(const Options& options, engine::Services& services, std::string folder,
                                        std::function<void()> onWritten) {
    RunArchive::Options o;
    o.folder = std::move(folder);
    o.gameVersion = TWINFALL_VERSION;
    o.firstSeed = options.seed;
    o.recordPath = options.record;
    o.onWritten = std::move(onWritten);
    return std::make_unique<RunArchive>(services, std::move(o));
}

bool FinishRecording(RunArchive& archive, const Options& options) {
    archive.Finish();
    // The archive has ended its run either way; without --record there is no file to report on, so
    // the result is true.
    return options.record.empty() || ReportRecording(archive.recorder(), options);
}

std::optional<ReplayFile> ReadReplayToWatch(const Options& options) {
    ReplayRead read = ReadReplayFile(options.replay);
    if (!read.error.empty()) {
        std::cerr << "twinfall: " << options.replay << ": " << read.error << "\n";
        return std::nullopt;
    }
    return std::move(read.file);
}

int RunReplay(const Options& options) {
    engine::Log::SetConsole(options.verbose);
    // Has to exist before the replay is played, so that errors logged during play are in the lines
    // counted below.
    engine::LogCapture log(engine::LogCapture::Keep::Errors);
    const ReplayRead read = ReadReplayFile(options.replay);
    if (!read.error.empty()) {
        std::cerr << "twinfall: " << options.replay << ": " << read.error << "\n";
        return 2;
    }
    const ReplayFile& file = read.file;
    if (file.gameVersion != TWINFALL_VERSION && options.verbose) {
        std::cerr << "twinfall: " << options.replay << " was recorded by version " << file.gameVersion << "\n";
    }
    ReplayPlayOptions play;
    // A refresh of 50 gives frames of 0.02 s; 0 keeps the default frame time and avoids a division
    // by zero.
    if (options.refresh > 0) play.frameTime = 1.0f / static_cast<float>(options.refresh);
    play.vary = options.refreshVaries;
    play.varySeed = file.seed;
    const auto wallStart = std::chrono::steady_clock::now();
    const ReplayOutcome out = PlayReplay(file, play);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // Inputs: the presses the steps saw; the gap is the smallest between two of them.
    long inputs = 0;
    // -1 means no press seen yet, so a gap is taken from the second press on. Presses at steps 10,
    // 14 and 15 give gaps 4 and 1, and the smallest is 1.
    long lastStep = -1;
    long smallest = std::numeric_limits<long>::max();
    for (const ReplayEntry& e : file.entries) {
        if (e.kind != ReplayEntry::Kind::Input || !e.input.down) continue;
        ++inputs;
        if (lastStep >= 0) smallest = std::min(smallest, static_cast<long>(e.step) - lastStep);
        lastStep = e.step;
    }
    // With fewer than two presses the gap stays the JSON word null. Otherwise steps become seconds
    // at 0.02 each: 4 steps print as 0.08.
    char gap[32] = "null";
    if (smallest != std::numeric_limits<long>::max()) std::snprintf(gap, sizeof gap, "%.2f", smallest * 0.02);
    int errors = 0;
    for (const engine::LogLine& line : log.lines()) {
        if (!line.error) continue;
        ++errors;
        std::cerr << "[error] " << line.text << "\n";
    }
    const bool matches = out.matches(file);
    std::printf(
        "{\"levels\":%d,\"score\":%d,\"lives_lost\":%d,\"runs\":1,\"inputs\":%ld,\"smallest_gap\":%s,\"errors\":%d,"
        "\"simulated_seconds\":%.3f,\"wall_seconds\":%.3f,\"matches\":%s}\n",
        out.summary.level, out.summary.score, out.summary.livesLost, inputs, gap, errors,
        out.simulatedSeconds, wall, matches ? "true" : "false");
    if (!matches) {
        std::cerr << "twinfall: the replay differs from the recording: score " << out.summary.score << " (recorded "
                  << file.summary.score << "), level " << out.summary.level << " (" << file.summary.level
                  << "), lives lost " << out.summary.livesLost << " (" << file.summary.livesLost << "), steps "
                  << out.summary.steps << " (" << file.summary.steps << "), " << out.unused
                  << " recorded entries never reached\n";
    }
    return matches ? 0 : 3;
}

}  // namespace twinfall
