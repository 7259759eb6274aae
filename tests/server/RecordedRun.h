#pragma once
// A real run for the board's tests: the autopilot's first run of a seed, recorded as a file.

#include <gtest/gtest.h>

#include <cstdint>

#include "GameTestSupport.h"
#include "autopilot/AutoplayRun.h"
#include "replay/RunReplay.h"

namespace twinfalltest {

/// The autopilot's first run of `seconds` with `seed`, as a file (empty, and a failure, if none ended).
inline twinfall::ReplayFile RecordAutopilotRun(uint64_t seed, double seconds) {
    FreshProcess(nullptr);
    twinfall::RunRecorder recorder("", "test", seed);
    twinfall::AutoplayRun::Options run;
    run.seconds = seconds;
    run.seed = seed;
    run.beforeFrame = [&](engine::Scene& s) { recorder.Follow(s); };
    run.atEnd = [&](engine::Scene&) { recorder.Finish(); };
    twinfall::AutoplayRun::Play(run, {});
    FreshProcess(nullptr);
    EXPECT_TRUE(recorder.last().has_value());
    return recorder.last().value_or(twinfall::ReplayFile{});
}

}  // namespace twinfalltest
