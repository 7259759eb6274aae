#pragma once
// Plays candidate levels with the level check, on several worker processes at once (the game
// keeps process-wide state, so one process plays one level at a time). Each candidate is played at
// the start and the final speed, with the scene's figures and with the smaller figures of the
// scene-tuning request, from the rest state as the scene makes it and from the swapped one that an
// earlier level's colour changes can leave, keeping a wider margin than the checker does: what
// passes here passes the checker with room to spare, and a long game in any order of levels.

#include <limits>
#include <vector>

#include "core/GameController.h"

namespace twinfall {

struct CandidateResult {
    bool passed = false;
    /// At the start speed and at the final speed, with the scene as it is.
    int inputs[2] = {0, 0};
    double smallestGap[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
};

class CandidateChecks {
public:
    /// Plays every level of `levels` on `jobs` worker processes; the results are in the same order.
    static std::vector<CandidateResult> Run(const std::vector<LevelBlocks>& levels, int jobs);
    /// One candidate, in this process.
    static CandidateResult Check(const LevelBlocks& level);
};

}  // namespace twinfall
