/*
 * Runs the autopilot in two ways and prints what came of it on standard output. RunAutoplay hands
 * callbacks to AutoplayRun::Play, which reports finished levels and frames back to it, then closes
 * with a JSON line. RunCheckLevels walks the level catalogue itself, plays each level at two
 * speeds, prints the verdict at once and collects figures per catalogue for a Markdown table at
 * the end. Both turn their outcome into a process exit status, and both measure gaps between
 * inputs in seconds, where an infinite gap means there was none to measure.
 */
#include "Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Replays.h"
#include "autopilot/AutoplayRun.h"
#include "autopilot/LevelCatalogue.h"
#include "autopilot/LevelCheck.h"
#include "engine/Log.h"

namespace twinfall {

namespace {

// Formats with two decimals, so 0.4 gives "0.40". An infinite or NaN gap becomes "-", which suits
// the text and the table but not JSON, so RunAutoplay tests for that case before calling.
std::string Gap(double seconds) {
    if (!std::isfinite(seconds)) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
    return buffer;
}

/// Prints the error lines the game logged, which a headless run keeps off the console.
int ReportErrors(const engine::LogCapture& log) {
    int errors = 0;
    for (const engine::LogLine& line : log.lines()) {
        // The test keeps the count right for a capture that holds other lines as well.
        if (!line.error) continue;
        ++errors;
        std::cerr << "[error] " << line.text << "\n";
    }
    return errors;
}

// Sums for one catalogue. The two vectors get one value per level, so their sizes equal the level
// count, and the counts in kinds add up to entries.
struct CatalogueStats {
    int levels = 0;
    int entries = 0;
    int passed = 0;
    std::map<std::string, int> kinds;
    std::vector<double> gaps;  // the smaller of each level's two smallest gaps
    std::vector<int> inputs;   // the larger of each level's two input counts
};

// Takes its own copy, so sorting leaves the caller's vector in order. With an even count it
// returns the upper of the two middle values: 3, 9, 4, 7 sorts to 3, 4, 7, 9 and index 2 gives 7.
template <class T>
T Median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int RunAutoplay(const Options& options) {
    engine::Log::SetConsole(options.verbose);
    // Only the errors are reported; an hour of information lines would only take memory.
    engine::LogCapture log(engine::LogCapture::Keep::Errors);
    AutoplayRun::Options run;
    run.seconds = options.seconds.value_or(60.0);
    run.seed = options.seed;
    // Zero means no --refresh number was given and leaves the run's own frame time; 120 gives
    // frames of 1/120 s.
    if (options.refresh > 0) run.frameTime = 1.0f / static_cast<float>(options.refresh);
    if (options.refreshVaries) run.nextFrameTime = VaryingFrameTimes(options.seed);
    // --record: the first run, from the load of the game scene to its game over or the end of time.
    std::unique_ptr<RunRecorder> recorder = MakeRecorder(options);
    // Starts true so that a run without --record exits with 0; the atEnd callback alone can clear
    // it. The callbacks hold references to locals of this function, which stay alive because Play
    // is called from here.
    bool recorded = true;
    if (recorder) {
        run.beforeFrame = [&](engine::Scene& scene) {
            // Once something has been written the recorder stops following, which keeps later
            // games of the same session out of the file.
            if (recorder->written() == 0) recorder->Follow(scene);
        };
        run.atEnd = [&](engine::Scene&) { recorded = FinishRecording(*recorder, options); };
    }
    const AutoplaySummary summary = AutoplayRun::Play(run, [](const AutoplayLevel& level) {
        std::printf("level %d %s %s blocks %d speed %.2f inputs %d lives_lost %d score %d at %.1f s\n", level.number,
                    level.catalogue.empty() ? "?" : level.catalogue.c_str(),
                    level.index >= 0 ? std::to_string(level.index).c_str() : "?", level.blocks,
                    static_cast<double>(level.objectsSpeed), level.inputs, level.livesLost, level.score, level.time);
    });
    // Has to come after Play, when the capture holds the errors of the whole run. They are counted
    // in the summary but leave the exit status alone.
    const int errors = ReportErrors(log);
    // JSON has no infinity, so a missing gap is written as null, and a real one goes in unquoted
    // as a number.
    std::printf(
        "{\"levels\":%d,\"score\":%lld,\"lives_lost\":%d,\"runs\":%d,\"inputs\":%ld,\"smallest_gap\":%s,\"errors\":%d,"
        "\"simulated_seconds\":%.3f,\"wall_seconds\":%.3f}\n",
        summary.levels, static_cast<long long>(summary.score), summary.livesLost, summary.runs, summary.inputs,
        std::isfinite(summary.smallestGap) ? Gap(summary.smallestGap).c_str() : "null", errors,
        summary.simulatedSeconds, summary.wallSeconds);
    return recorded ? 0 : 1;
}

int RunCheckLevels(const Options& options) {
    engine::Log::SetConsole(options.verbose);
    const auto wallStart = std::chrono::steady_clock::now();
    const float speeds[2] = {LevelCheck::StartObjectsSpeed(), LevelCheck::FinalObjectsSpeed()};
    std::map<std::string, CatalogueStats> stats;
    // The map sorts by name; this list keeps the order in which the catalogues first appear, and
    // the table follows it.
    std::vector<std::string> order;
    int failed = 0;
    int total = 0;
    for (const CatalogueLevel& level : LevelCatalogue::All()) {
        const std::string name(level.catalogue);
        if (!stats.count(name)) order.push_back(name);
        // The reference stays valid while other catalogues are added, since a std::map does not
        // move its elements.
        CatalogueStats& s = stats[name];
        LevelCheckResult results[2];
        for (int i = 0; i < 2; ++i) {
            LevelCheck::Options check;
            check.objectsSpeed = speeds[i];
            // Index 0 is the start speed and index 1 the final speed, here and in the pairs
            // printed below.
            results[i] = LevelCheck::Run(level.blocks, check);
        }
        const bool passed = results[0].passed && results[1].passed;
        ++total;
        if (!passed) ++failed;
        std::printf("%-23s %2d %s inputs %d/%d smallest gap %s/%s", name.c_str(), level.index,
                    passed ? "passed" : "FAILED", results[0].inputs, results[1].inputs,
                    Gap(results[0].smallestGap).c_str(), Gap(results[1].smallestGap).c_str());
        for (int i = 0; i < 2; ++i) {
            if (results[i].passed) continue;
            std::printf(" [at %.2f: %s%d lives lost]", static_cast<double>(speeds[i]),
                        results[i].finished ? "" : "unfinished, ", results[i].livesLost);
        }
        std::printf("\n");
        s.levels += 1;
        s.passed += passed ? 1 : 0;
        s.entries += static_cast<int>(level.blocks.size());
        for (const auto& b : level.blocks) s.kinds[b.Type] += 1;
        // Takes the worse of the two speeds: gaps of 0.9 and 0.7 store 0.7. If one speed had no
        // gap its infinity loses to the other's number, so infinity remains when neither had one.
        s.gaps.push_back(std::min(results[0].smallestGap, results[1].smallestGap));
        s.inputs.push_back(std::max(results[0].inputs, results[1].inputs));
    }

    // The table of docs/levels.md.
    std::printf("\n## Built-in levels\n\n");
    std::printf("Every level played alone by the autopilot from the figures' rest state, at the speed "
                "multipliers %.2f and %.7g; a level passes with no life lost and no two inputs closer than "
                "0.35 s. An input is a tap, the press of a hold or the release of a hold. The gap columns count "
                "levels by the smallest gap between two of their inputs at either speed (\"none\": fewer than "
                "two inputs).\n\n",
                static_cast<double>(speeds[0]), static_cast<double>(speeds[1]));
    std::printf("| catalogue | levels | passed | entries | kinds | inputs (min/median/max) | gap none | "
                "gap >= 1.5 s | 1.0-1.5 s | 0.6-1.0 s | 0.35-0.6 s | smallest gap |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string& name : order) {
        const CatalogueStats& s = stats[name];
        std::string kinds;
        for (const auto& [kind, count] : s.kinds) {
            kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
        }
        int buckets[5] = {0, 0, 0, 0, 0};
        double smallest = std::numeric_limits<double>::infinity();
        for (double g : s.gaps) {
            smallest = std::min(smallest, g);
            // The tests run from the widest gap down, so each needs just its lower bound: 1.2
            // fails 1.5, passes 1.0 and lands in bucket 2. Infinity is sorted out first, or it
            // would count as 1.5 s and more.
            buckets[!std::isfinite(g) ? 0 : g >= 1.5 ? 1 : g >= 1.0 ? 2 : g >= 0.6 ? 3 : 4] += 1;
        }
        const auto [minInputs, maxInputs] = std::minmax_element(s.inputs.begin(), s.inputs.end());
        std::printf("| %s | %d | %d | %d | %s | %d/%d/%d | %d | %d | %d | %d | %d | %s s |\n", name.c_str(), s.levels,
                    s.passed, s.entries, kinds.c_str(), s.inputs.empty() ? 0 : *minInputs, Median(s.inputs),
                    s.inputs.empty() ? 0 : *maxInputs, buckets[0], buckets[1], buckets[2], buckets[3], buckets[4],
                    Gap(smallest).c_str());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("\n%d levels checked, %d passed at both speeds, %d failed, in %.1f s of wall time\n", total,
                total - failed, failed, wall);
    return failed > 0 ? 1 : 0;
}

}  // namespace twinfall
