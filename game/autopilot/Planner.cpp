#include "autopilot/Planner.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace twinfall {

namespace {

enum class Action : uint8_t { Tap, Hold, Release };

/// The search state before one step.
struct Before {
    PairState pair;
    int parity;
    uint64_t taken;
    int releaseAt;
};

/// A point where the search continues: the pair before `step`, and the edge that acts there.
struct Node {
    int step;
    Before state;
    int lastInput;
    PointerEdge edge;
};

uint64_t Bit(int id) { return id >= 0 && id < 64 ? uint64_t{1} << id : 0; }

/// std::lround of a float without the library call. A float and a half add exactly in a double
/// below 2^31, and no float lies close enough below a half-integer for the sum to round up to the
/// next integer, so the truncated sum is the rounded value, halves away from zero.
long RoundToLong(float v) {
    if (!(std::abs(v) < 2147483648.0f)) return std::lround(v);
    const double d = v;
    return static_cast<long>(d < 0.0 ? d - 0.5 : d + 0.5);
}

/// Applies one step's triggers; returns the parity after the step.
int Triggers(const FieldForecast& forecast, int step, float x, int parity, uint64_t& taken, int* gems) {
    int flips = 0;
    for (const FieldForecast::Trigger& t : forecast.TriggersAt(step)) {
        if (!t.at.Contains(x)) continue;
        const uint64_t bit = Bit(t.id);
        if (taken & bit) continue;
        taken |= bit;
        if (t.kind == Sighting::Kind::Swap) {
            ++flips;
        } else if (gems) {
            ++*gems;
        }
    }
    return parity ^ (flips & 1);
}

/// The keys of the positions that have failed: an open table with linear probing, which makes no
/// allocation per key (the search adds a few thousand of them per plan).
class KeySet {
public:
    bool contains(uint64_t key) const {
        if (key == 0) return hasZero_;
        if (slots_.empty()) return false;
        for (size_t i = Slot(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }
    void insert(uint64_t key) {
        if (key == 0) {
            hasZero_ = true;
            return;
        }
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        if (Place(slots_, key)) ++count_;
    }

private:
    size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1); }
    bool Place(std::vector<uint64_t>& slots, uint64_t key) const {
        for (size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i] == key) return false;
            if (slots[i] == 0) {
                slots[i] = key;
                return true;
            }
        }
    }
    void Grow() {
        std::vector<uint64_t> bigger(slots_.empty() ? 1024 : slots_.size() * 2, 0);
        for (uint64_t k : slots_) {
            if (k != 0) Place(bigger, k);
        }
        slots_.swap(bigger);
    }
    std::vector<uint64_t> slots_;
    size_t count_ = 0;
    bool hasZero_ = false;
};

class Search {
public:
    Search(const FieldForecast& forecast, const PairMotion& motion, const Planner::Settings& settings, int safeUntil,
           int gap, long budget)
        : forecast_(forecast),
          motion_(motion),
          settings_(settings),
          safeUntil_(safeUntil),
          horizon_(forecast.steps()),
          gap_(gap),
          budget_(budget) {}

    /// True when the pair reaches the forecast's end from `node` with the inputs tried below it.
    bool Run(const Node& node) {
        // Each depth of the search keeps its own list of states, made once and reused.
        if (depth_ == pool_.size()) pool_.emplace_back();
        std::vector<Before>& before = pool_[depth_];
        before.clear();
        ++depth_;
        const bool reached = Explore(node, before);
        --depth_;
        return reached;
    }

    long work() const { return work_; }
    const std::vector<PlanEdge>& found() const { return found_; }
    const std::vector<PlanEdge>& best() const { return best_; }

private:
    bool Explore(const Node& node, std::vector<Before>& before) {
        Before s = node.state;
        int hit = 0;
        // The loop's counts and bounds in locals: the states it writes cannot be taken for them.
        const FieldForecast& forecast = forecast_;
        const PairMotion& motion = motion_;
        const int horizon = horizon_;
        const int safeUntil = safeUntil_;
        long work = work_;
        for (int j = node.step; j <= horizon; ++j) {
            before.push_back(s);
            PointerEdge edge = j == node.step ? node.edge : PointerEdge::None;
            if (s.releaseAt == j) {
                edge = PointerEdge::Release;
                s.releaseAt = 0;
            }
            const float x = motion.Step(s.pair, edge);
            ++work;
            if (j > safeUntil && forecast.Deadly(j, s.parity, x)) {
                hit = j;
                break;
            }
            s.parity = Triggers(forecast, j, x, s.parity, s.taken, nullptr);
        }
        work_ = work;
        if (hit == 0) {
            found_ = path_;
            return true;
        }
        if (hit > bestHit_) {
            bestHit_ = hit;
            best_ = path_;
        }
        if (work_ > budget_) return false;

        const int first = node.edge == PointerEdge::None ? node.step : node.step + 1;
        // Inputs of the plan keep the gap being tried; the first only the smallest one from the last
        // input made before the plan.
        const int gap = node.edge == PointerEdge::None ? settings_.minGapSteps : gap_;
        const int lo = std::max({first, node.lastInput + gap, hit - settings_.window, 1});
        for (int step = hit - 1; step >= lo; --step) {
            const Before& b = before[static_cast<size_t>(step - node.step)];
            if (b.releaseAt != 0) continue;  // a tap is under way
            if (!b.pair.held) {
                if (Try(step, b, Action::Tap) || Try(step, b, Action::Hold)) return true;
            } else if (Try(step, b, Action::Release)) {
                return true;
            }
            if (work_ > budget_) return false;
        }
        return false;
    }

    bool Try(int step, const Before& b, Action action) {
        const uint64_t key = Key(step, b, action);
        if (failed_.contains(key)) return false;
        Node child{step, b, step, action == Action::Release ? PointerEdge::Release : PointerEdge::Press};
        const size_t mark = path_.size();
        path_.push_back({step, child.edge, true});
        if (action == Action::Tap) {
            child.state.releaseAt = step + settings_.tapSteps;
            path_.push_back({child.state.releaseAt, PointerEdge::Release, false});
        }
        if (Run(child)) return true;
        path_.resize(mark);
        failed_.insert(key);
        return false;
    }

    static uint64_t Key(int step, const Before& b, Action action) {
        // What decides everything after the input: where and when it acts, the pair's motion there
        // (to a thousandth of a unit), the pairing and what has been taken.
        const auto qx = static_cast<int64_t>(RoundToLong(b.pair.x * 1000.0f));
        const auto qv = static_cast<int64_t>(RoundToLong(b.pair.vx * 100.0f));
        uint64_t h = static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull;
        auto mix = [&h](uint64_t v) {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        };
        mix(static_cast<uint64_t>(action));
        mix(static_cast<uint64_t>(qx));
        mix(static_cast<uint64_t>(qv));
        mix(static_cast<uint64_t>(b.parity));
        mix(b.taken);
        return h;
    }

    const FieldForecast& forecast_;
    const PairMotion& motion_;
    const Planner::Settings& settings_;
    const int safeUntil_;
    const int horizon_;
    const int gap_;
    const long budget_;
    KeySet failed_;
    std::deque<std::vector<Before>> pool_;  // a deque: a deeper level never moves a shallower one's list
    size_t depth_ = 0;
    std::vector<PlanEdge> path_;
    std::vector<PlanEdge> found_;
    std::vector<PlanEdge> best_;
    int bestHit_ = 0;
    long work_ = 0;
};

}  // namespace

Plan Planner::Solve(const FieldForecast& forecast, const PlanStart& start) const {
    Node root{1, {start.pair, start.parity, 0, start.releaseAt}, 1 - start.sinceInput, PointerEdge::None};
    // A hold under way counts its press as the last input.
    if (start.pair.held && start.releaseAt == 0) root.lastInput = std::min(root.lastInput, 1 - start.sincePress);
    if (forecast.empty()) return Replay(forecast, start, {});
    std::vector<int> gaps;
    for (int g : settings_.gapLadder) {
        if (g > settings_.minGapSteps) gaps.push_back(g);
    }
    gaps.push_back(settings_.minGapSteps);
    long work = 0;
    for (size_t i = 0; i < gaps.size(); ++i) {
        const bool last = i + 1 == gaps.size();
        // The wider spacings get a share of the budget; the smallest gets the whole.
        Search search(forecast, motion_, settings_, start.safeUntil, gaps[i], last ? settings_.budget : settings_.budget / 4);
        const bool safe = search.Run(root);
        work += search.work();
        if (safe || last) {
            Plan plan = Replay(forecast, start, safe ? search.found() : search.best());
            plan.work = work;
            return plan;
        }
    }
    return Replay(forecast, start, {});
}

Plan Planner::Replay(const FieldForecast& forecast, const PlanStart& start, const std::vector<PlanEdge>& edges) const {
    Plan plan;
    plan.edges = edges;
    std::sort(plan.edges.begin(), plan.edges.end(), [](const PlanEdge& a, const PlanEdge& b) { return a.step < b.step; });
    const int horizon = forecast.steps();
    plan.x.reserve(static_cast<size_t>(horizon + 1));
    plan.parity.reserve(static_cast<size_t>(horizon + 1));
    PairState pair = start.pair;
    int parity = start.parity;
    uint64_t taken = 0;
    plan.x.push_back(pair.x);
    plan.parity.push_back(static_cast<uint8_t>(parity));
    plan.firstHit = horizon + 1;
    size_t next = 0;
    for (int j = 1; j <= horizon; ++j) {
        PointerEdge edge = PointerEdge::None;
        while (next < plan.edges.size() && plan.edges[next].step == j) edge = plan.edges[next++].edge;
        if (start.releaseAt == j) edge = PointerEdge::Release;
        const float x = motion_.Step(pair, edge);
        if (j > start.safeUntil && plan.firstHit > horizon && forecast.Deadly(j, parity, x)) plan.firstHit = j;
        parity = Triggers(forecast, j, x, parity, taken, &plan.gems);
        plan.x.push_back(pair.x);
        plan.parity.push_back(static_cast<uint8_t>(parity));
    }
    plan.safe = plan.firstHit > horizon;
    return plan;
}

}  // namespace twinfall
