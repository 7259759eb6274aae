#include "autopilot/FieldForecast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twinfall {

using engine::Vector2;

namespace {

/// Where the convex polygon `pts` crosses the line at `y`, widened to [lo, hi].
void CrossPolygon(const Vector2* pts, size_t n, float y, float& lo, float& hi) {
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = pts[i];
        const Vector2 b = pts[(i + 1) % n];
        if ((a.y - y) * (b.y - y) > 0.0f) continue;  // both on the same side
        if (a.y == b.y) {
            if (a.y != y) continue;
            lo = std::min({lo, a.x, b.x});
            hi = std::max({hi, a.x, b.x});
            continue;
        }
        const float t = (y - a.y) / (b.y - a.y);
        const float x = a.x + t * (b.x - a.x);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
}

/// An outline grown by a disc, to be crossed with one line after another: the band along each
/// edge depends on the outline and the radius alone, so it is made once, not for every line.
class Dilated {
public:
    Dilated(const std::vector<Vector2>& outline, float radius) : outline_(outline), radius_(radius) {
        const size_t n = outline.size();
        edges_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Vector2 a = outline[i];
            const Vector2 b = outline[(i + 1) % n];
            const Vector2 e = b - a;
            const float len = e.magnitude();
            Edge& edge = edges_[i];
            edge.band = len > 0.0f;
            if (!edge.band) continue;
            const Vector2 nrm{-e.y / len * radius, e.x / len * radius};
            edge.corners[0] = a + nrm;
            edge.corners[1] = b + nrm;
            edge.corners[2] = b - nrm;
            edge.corners[3] = a - nrm;
        }
    }

    bool Cross(float y, Span& out) const {
        // The outline grown by a disc is convex: it is the union of the outline, a band along each
        // edge and a disc at each corner, so its crossing with the line runs from the leftmost to the
        // rightmost crossing of those pieces.
        float lo = std::numeric_limits<float>::max();
        float hi = -std::numeric_limits<float>::max();
        const size_t n = outline_.size();
        if (n == 0) return false;
        CrossPolygon(outline_.data(), n, y, lo, hi);
        for (size_t i = 0; i < n; ++i) {
            const Vector2 a = outline_[i];
            const float dy = y - a.y;
            if (std::abs(dy) <= radius_) {
                const float dx = std::sqrt(radius_ * radius_ - dy * dy);
                lo = std::min(lo, a.x - dx);
                hi = std::max(hi, a.x + dx);
            }
            if (edges_[i].band) CrossPolygon(edges_[i].corners, 4, y, lo, hi);
        }
        if (lo > hi) return false;
        out = {lo, hi};
        return true;
    }

private:
    struct Edge {
        bool band = false;  // an edge of no length has none
        Vector2 corners[4];
    };
    const std::vector<Vector2>& outline_;
    const float radius_;
    std::vector<Edge> edges_;
};

}  // namespace

bool FieldForecast::DilatedSpan(const std::vector<Vector2>& outline, float y, float radius, Span& out) {
    return Dilated(outline, radius).Cross(y, out);
}

FieldForecast::FieldForecast(const std::vector<Sighting>& sightings, const Figures& figures, const PairMotion& motion,
                             int steps)
    : steps_(std::max(0, steps)) {
    std::vector<Found> found;
    triggers_.assign(static_cast<size_t>(steps_ + 1), {});
    const float dt = motion.tuning().dt;
    const float mirrorSum = motion.tuning().xMin + motion.tuning().xMax;
    auto mirrored = [&](Span s) { return Span{mirrorSum - s.hi, mirrorSum - s.lo}; };

    int nextId = 0;
    for (const Sighting& s : sightings) {
        const bool deadlyKind = s.kind == Sighting::Kind::Wall || s.kind == Sighting::Kind::PlusArea ||
                                s.kind == Sighting::Kind::MinusArea;
        const float reach = s.kind == Sighting::Kind::Life ? figures.halfBox + s.radius
                                                           : figures.radius + (deadlyKind ? figures.margin : 0.0f);
        float top = s.centre.y + s.radius;
        float bottom = s.centre.y - s.radius;
        if (!s.outline.empty()) {
            top = -std::numeric_limits<float>::max();
            bottom = std::numeric_limits<float>::max();
            for (Vector2 p : s.outline) {
                top = std::max(top, p.y);
                bottom = std::min(bottom, p.y);
            }
        }
        const int id = deadlyKind ? -1 : nextId++;
        if (s.vy >= 0.0f && bottom - reach > figures.y) continue;  // never comes down
        // Step k sees the block moved by vy * dt * (k - 1).
        int first = 1, last = steps_;
        if (s.vy < 0.0f) {
            const float perStep = -s.vy * dt;
            first = std::max(1, static_cast<int>(std::floor((bottom - reach - figures.y) / perStep)) + 1);
            last = std::min(steps_, static_cast<int>(std::ceil((top + reach - figures.y) / perStep)) + 1);
        }
        const Dilated dilated(s.outline, reach);
        for (int k = first; k <= last; ++k) {
            // The line of the figures, seen from where the block is now.
            const float lineY = figures.y - s.vy * dt * static_cast<float>(k - 1);
            Span span;
            if (s.kind == Sighting::Kind::Life) {
                const float dy = std::abs(lineY - s.centre.y);
                if (dy > reach) continue;
                const float over = std::max(0.0f, dy - figures.halfBox);
                const float dx = figures.halfBox + std::sqrt(std::max(0.0f, s.radius * s.radius - over * over));
                span = {s.centre.x - dx, s.centre.x + dx};
            } else if (!dilated.Cross(lineY, span)) {
                continue;
            }
            // The leading figure itself at `span`, or the other figure there.
            const Span lead = span;
            const Span other = mirrored(span);
            switch (s.kind) {
                case Sighting::Kind::Wall:
                    for (int p = 0; p < 2; ++p) {
                        Add(found, k, p, lead);
                        Add(found, k, p, other);
                    }
                    break;
                case Sighting::Kind::PlusArea:
                    // Deadly to the demon: the other figure while the angel leads, the leading one after a swap.
                    Add(found, k, 0, other);
                    Add(found, k, 1, lead);
                    break;
                case Sighting::Kind::MinusArea:
                    Add(found, k, 0, lead);
                    Add(found, k, 1, other);
                    break;
                default:
                    triggers_[static_cast<size_t>(k)].push_back({k, lead, s.kind, id});
                    triggers_[static_cast<size_t>(k)].push_back({k, other, s.kind, id});
                    empty_ = false;
                    break;
            }
        }
    }
    sightings_ = nextId;
    // Each step's spans in order of their left ends, then merged where they meet; spans with the
    // same left end merge to the same union in any order. The spans go to their step's list first
    // (a counting sort: a list holds a few), then each list is put in order where it lies.
    const size_t lists = static_cast<size_t>(steps_ + 1) * 2;
    starts_.assign(lists + 1, 0);
    for (const Found& f : found) ++starts_[f.first + 1];
    for (size_t list = 0; list < lists; ++list) starts_[list + 1] += starts_[list];
    std::vector<Span> byList(found.size());
    {
        std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
        for (const Found& f : found) byList[next[f.first]++] = f.second;
    }
    spans_.clear();
    spans_.reserve(found.size());
    for (size_t list = 0; list < lists; ++list) {
        Span* const begin = byList.data() + starts_[list];
        Span* const end = byList.data() + starts_[list + 1];
        for (Span* i = begin + 1; i < end; ++i) {
            const Span v = *i;
            Span* j = i;
            for (; j > begin && v.lo < (j - 1)->lo; --j) *j = *(j - 1);
            *j = v;
        }
        starts_[list] = static_cast<uint32_t>(spans_.size());
        const size_t first = spans_.size();
        for (const Span* p = begin; p < end; ++p) {
            const Span s = *p;
            if (spans_.size() > first && s.lo <= spans_.back().hi) {
                spans_.back().hi = std::max(spans_.back().hi, s.hi);
            } else {
                spans_.push_back(s);
            }
        }
    }
    starts_[lists] = static_cast<uint32_t>(spans_.size());
}

void FieldForecast::Add(std::vector<Found>& found, int step, int parity, Span span) {
    found.push_back({static_cast<uint32_t>(step) * 2 + static_cast<uint32_t>(parity), span});
    empty_ = false;
}

}  // namespace twinfall
