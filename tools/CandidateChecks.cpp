/*
 * Plays candidate levels under several conditions and gathers one result per level. Run either
 * calls Check in a plain loop or forks workers that each call it on their share of the levels. A
 * worker sends its results back as text lines through its own pipe, and the parent puts each one
 * in its place by the level's index. A level for which no line arrives keeps the default result,
 * which is not passed.
 */
#include "CandidateChecks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "autopilot/LevelCheck.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace twinfall {

namespace {

/// The figures of the scene-tuning request: radius 0.35 instead of 0.4.
void SmallerFigures(engine::Scene&, GameController& gc) {
    for (engine::GameObject* figure : {gc.Angel.get(), gc.Demon.get()}) {
        if (figure) figure->transform().setLocalScale({0.7f, 0.7f, 0.7f});
    }
}

}  // namespace

// The first failure ends both loops, so speeds not reached keep 0 inputs and an infinite gap.
CandidateResult CandidateChecks::Check(const LevelBlocks& level) {
    CandidateResult result;
    result.passed = true;
    const float speeds[2] = {LevelCheck::StartObjectsSpeed(), LevelCheck::FinalObjectsSpeed()};
    // With the scene's figures first, then the smaller ones; each at rest as made and swapped.
    for (int variant = 0; variant < 4 && result.passed; ++variant) {
        for (int i = 0; i < 2 && result.passed; ++i) {
            LevelCheck::Options options;
            options.objectsSpeed = speeds[i];
            options.pilot.margin = 0.05f;
            // The low bit of variant chooses the swapped state and values from 2 up the smaller
            // figures: 0 is plain, 1 swapped, 2 smaller, 3 both.
            options.swapped = (variant & 1) != 0;
            if (variant >= 2) options.prepare = SmallerFigures;
            const LevelCheckResult r = LevelCheck::Run(level, options);
            result.passed = r.passed && r.unsafePlans == 0;
            // The figures reported come from the plain variant alone; the other variants only
            // decide whether the level passes.
            if (variant == 0) {
                result.inputs[i] = r.inputs;
                result.smallestGap[i] = r.smallestGap;
            }
        }
    }
    return result;
}

std::vector<CandidateResult> CandidateChecks::Run(const std::vector<LevelBlocks>& levels, int jobs) {
    std::vector<CandidateResult> results(levels.size());
    if (jobs <= 1) {
        for (size_t i = 0; i < levels.size(); ++i) results[i] = Check(levels[i]);
        return results;
    }
    // Output still buffered here would be copied into each worker and could be printed again from
    // there.
    std::fflush(stdout);
    std::vector<std::pair<pid_t, int>> workers;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Workers take every jobs-th level, so their shares never overlap: with 3 jobs, worker
            // 1 plays levels 1, 4, 7 and so on.
            for (size_t i = static_cast<size_t>(w); i < levels.size(); i += static_cast<size_t>(jobs)) {
                const CandidateResult r = Check(levels[i]);
                char line[160];
                // The index travels with the figures because workers finish in no set order. An
                // infinite gap is printed as "inf", which sscanf reads back as infinity.
                const int n = std::snprintf(line, sizeof line, "%zu %d %d %d %.6f %.6f\n", i, r.passed ? 1 : 0,
                                            r.inputs[0], r.inputs[1], r.smallestGap[0], r.smallestGap[1]);
                if (write(fds[1], line, static_cast<size_t>(n)) != n) _exit(2);
            }
            close(fds[1]);
            // Leaves without running the exit handlers or flushing the stdio buffers inherited
            // from the parent.
            _exit(0);
        }
        // The read loop below ends only once no write end is open. Closing it before the next fork
        // also keeps later workers from inheriting it.
        close(fds[1]);
        workers.emplace_back(pid, fds[0]);
    }
    // Each pipe is read to its end before waitpid: a worker blocked on a full pipe could not exit,
    // and waiting for it first would hang.
    for (auto& [pid, fd] : workers) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            const std::string line = text.substr(pos, end - pos);
            pos = end == std::string::npos ? text.size() : end + 1;
            size_t i = 0;
            int passed = 0;
            CandidateResult r;
            // A line counts only when all six fields parse and the index is in range.
            if (std::sscanf(line.c_str(), "%zu %d %d %d %lf %lf", &i, &passed, &r.inputs[0], &r.inputs[1],
                            &r.smallestGap[0], &r.smallestGap[1]) == 6 &&
                i < results.size()) {
                r.passed = passed != 0;
                results[i] = r;
            }
        }
    }
    return results;
}

}  // namespace twinfall
