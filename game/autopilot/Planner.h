#pragma once
// Finds presses and releases of the pointer that carry the pair through a forecast without a
// deadly contact, keeping every two inputs at least a minimum time apart.
//
// The search is lazy and depth first: it lets the pair move on untouched until the first contact
// that would cost a life, then tries one input at each earlier step (the latest first, as a
// player acts as late as is safe), going on from there the same way. An input is a tap (a short
// press), the press that starts a hold, or the release that ends one; a tap and the press of a
// hold are one input each, the release of a hold another. Positions that have already failed are
// remembered, and a budget of simulated steps bounds the work; when it runs out, the plan that
// goes furthest before its first contact is returned. Plans with their inputs far apart are looked
// for first, so that a level is played as calmly as it allows.

#include <cstdint>
#include <utility>
#include <vector>

#include "autopilot/FieldForecast.h"
#include "autopilot/PairMotion.h"

namespace twinfall {

/// Where a plan begins: the pair before the next physics step (step 1) and what the pointer is doing.
struct PlanStart {
    PairState pair;
    /// 0: the angel leads (the figure pulled toward +x); 1: the demon does.
    int parity = 0;
    /// Steps since the last input (at least the minimum gap: free to act at step 1).
    int sinceInput = 1000;
    /// A tap under way: its release is seen at this step (0: none).
    int releaseAt = 0;
    /// Steps since the press of the hold under way (when the pointer is held and no tap is due).
    int sincePress = 0;
    /// Contacts cost nothing up to this step (a recovery period runs).
    int safeUntil = 0;
};

/// A pointer edge of a plan, at a step counted from 1 (the next physics step).
struct PlanEdge {
    int step = 0;
    PointerEdge edge = PointerEdge::None;
    /// The edge is an input of its own (a tap's or a hold's press, a hold's release); false for
    /// the release that completes a tap.
    bool input = true;
    bool operator==(const PlanEdge&) const = default;
};

struct Plan {
    /// No deadly contact up to the forecast's end.
    bool safe = false;
    /// The first step with a deadly contact; the forecast's length + 1 when safe.
    int firstHit = 0;
    std::vector<PlanEdge> edges;
    /// The leading figure's x after each step; x[0] is the start.
    std::vector<float> x;
    /// The parity after each step; parity[0] is the start.
    std::vector<uint8_t> parity;
    /// Gems and pick-ups the plan meets.
    int gems = 0;
    /// Steps simulated to find it.
    long work = 0;
};

class Planner {
public:
    struct Settings {
        /// Fewest physics steps between two inputs.
        int minGapSteps = 19;
        /// Wider spacings tried first, widest first: a plan keeps its inputs as far apart as the
        /// level allows among these (the first input after the start only needs minGapSteps).
        std::vector<int> gapLadder = {50, 35, 25};
        /// Steps a tap keeps the pointer down (below the hold time).
        int tapSteps = 3;
        /// How far before a contact an input is still tried, in steps.
        int window = 110;
        /// Simulated steps the search may spend.
        long budget = 400000;
    };

    Planner(PairMotion motion, Settings settings) : motion_(motion), settings_(settings) {}
    const Settings& settings() const { return settings_; }

    Plan Solve(const FieldForecast& forecast, const PlanStart& start) const;

    /// Replays `edges` from `start` through `forecast`: the trajectory, parities, gems and first hit.
    Plan Replay(const FieldForecast& forecast, const PlanStart& start, const std::vector<PlanEdge>& edges) const;

private:
    PairMotion motion_;
    Settings settings_;
};

}  // namespace twinfall
