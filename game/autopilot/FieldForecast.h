#pragma once
// What the coming physics steps hold for the pair: for each step, the positions of the leading
// figure at which a contact would cost a life (one list per pairing of figure and sign), and the
// places where it would meet a colour change, a gem or a life pick-up. Built from the blocks on
// the field as they are now, each moving on at its own velocity.
//
// Step k (k >= 1) is the k-th physics step from now. Its contacts are tested with the blocks where
// the step before left them and the figures where the push and the clamp of step k put them, which
// is how the physics reports overlaps (they are found before the step integrates).

#include <cstdint>
#include <utility>
#include <vector>

#include "autopilot/PairMotion.h"
#include "engine/Math.h"

namespace twinfall {

/// One block as the autopilot sees it.
struct Sighting {
    enum class Kind : uint8_t { Wall, PlusArea, MinusArea, Swap, Gem, Life };
    Kind kind = Kind::Wall;
    /// World outline now, convex, in order around it. Empty for a life pick-up.
    std::vector<engine::Vector2> outline;
    /// A life pick-up: centre and radius of its sphere.
    engine::Vector2 centre{};
    float radius = 0.0f;
    /// World units per second along y (negative: falling toward the figures).
    float vy = 0.0f;
};

/// A half-open run of leading-figure positions [lo, hi].
struct Span {
    float lo = 0.0f;
    float hi = 0.0f;
    bool Contains(float x) const { return x >= lo && x <= hi; }
};

class FieldForecast {
public:
    /// Where the figures are and how big they are.
    struct Figures {
        float y = 3.5f;
        /// Radius of each figure's contact circle, plus the contact skin of the outlines.
        float radius = 0.41f;
        /// Half size of each figure's box for the 3D pick-ups.
        float halfBox = 0.4f;
        /// Extra distance kept from everything deadly.
        float margin = 0.04f;
    };

    /// A colour change, gem or pick-up met at a step.
    struct Trigger {
        int step;
        Span at;
        Sighting::Kind kind;
        /// Index of the sighting, so that each is taken once.
        int id;
    };

    FieldForecast() = default;
    /// Forecasts `steps` physics steps. `motion` gives the pair's limits (the mirror image) and the
    /// step length.
    FieldForecast(const std::vector<Sighting>& sightings, const Figures& figures, const PairMotion& motion,
                  int steps);

    int steps() const { return steps_; }
    /// `parity` 0: the leading figure is the angel (the plus figure); 1: it is the demon.
    /// Inline: the planner asks it at every step it simulates.
    bool Deadly(int step, int parity, float x) const {
        if (step < 1 || step > steps_) return false;
        const size_t list = static_cast<size_t>(step) * 2 + static_cast<size_t>(parity);
        const Span* s = spans_.data() + starts_[list];
        const Span* end = spans_.data() + starts_[list + 1];
        for (; s != end; ++s) {
            if (x < s->lo) return false;
            if (x <= s->hi) return true;
        }
        return false;
    }
    /// The triggers of one step.
    const std::vector<Trigger>& TriggersAt(int step) const { return triggers_[static_cast<size_t>(step)]; }
    /// Number of colour changes, gems and pick-ups in the forecast (their ids run from 0).
    int sightings() const { return sightings_; }
    /// True when nothing deadly and no trigger lies in the forecast.
    bool empty() const { return empty_; }

    /// Positions along a horizontal line at height `y` whose distance from the convex `outline` is
    /// at most `radius`; false when there are none.
    static bool DilatedSpan(const std::vector<engine::Vector2>& outline, float y, float radius, Span& out);

private:
    /// A deadly span found for (step * 2 + parity), before they are sorted and merged.
    using Found = std::pair<uint32_t, Span>;
    void Add(std::vector<Found>& found, int step, int parity, Span span);
    int steps_ = 0;
    int sightings_ = 0;
    bool empty_ = true;
    // The spans of (step * 2 + parity), merged and sorted, are spans_[starts_[i]] up to
    // spans_[starts_[i + 1]]: one array for all steps, made in one go.
    std::vector<Span> spans_;
    std::vector<uint32_t> starts_;
    std::vector<std::vector<Trigger>> triggers_;
};

}  // namespace twinfall
