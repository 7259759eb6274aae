// The pairs of shapes that overlap in the 2D world: those the engine finds itself before a step
// (gliding shapes and areas, by a sweep along y), those Box2D finds in it, and the enter, stay
// and exit callbacks sent from comparing them with the step before.

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "Physics2DShared.h"
#include "TriggerDiff.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"

namespace engine {

using namespace physics2d;

namespace {
using TriggerKind = trigger::Kind;

unsigned HookOf(TriggerKind kind) {
    return kind == TriggerKind::Enter  ? Component::kTriggerEnter2D
           : kind == TriggerKind::Stay ? Component::kTriggerStay2D
                                       : Component::kTriggerExit2D;
}

void SendTo(GameObject& receiver, TriggerKind kind, Collider2D& other) {
    const unsigned hook = HookOf(kind);
    if (!(receiver.hooks() & hook)) return;
    if (receiver.isDestroyed() || !receiver.activeInHierarchy()) return;
    const auto& comps = receiver.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // A component whose class keeps the empty callback is not called: the call would do nothing.
        if (!(c->attachedHooks() & hook) || !c->enabled()) continue;
        switch (kind) {
            case TriggerKind::Enter: c->OnTriggerEnter2D(other); break;
            case TriggerKind::Stay: c->OnTriggerStay2D(other); break;
            case TriggerKind::Exit: c->OnTriggerExit2D(other); break;
        }
    }
}
}  // namespace

void Physics2D::AddArea(Collider2D& a) {
    // The list keeps its entries from step to step; only their fields are set again, and the box
    // is made again only when the area changed.
    if (areaCount_ == areas_.size()) areas_.emplace_back();
    Area& area = areas_[areaCount_++];
    const Vector2 lo = a.areaCentre_ - a.areaHalf_, hi = a.areaCentre_ + a.areaHalf_;
    if (area.collider != &a || !(area.lo == lo) || !(area.hi == hi)) area.boxMade = false;
    area.collider = &a;
    area.hits = 0;
    area.lo = lo;
    area.hi = hi;
    // The area's box, as a Box2D polygon, has a skin of b2_polygonRadius.
    constexpr float r = b2_polygonRadius;
    area.entry = {lo.x - r, lo.y - r, hi.x + r, hi.y + r, static_cast<uint16_t>(1u << a.builtLayer_), LayerMask(a.builtLayer_),
                  Entry::kArea, static_cast<uint32_t>(areaCount_ - 1)};
}

void Physics2D::MarkArea(size_t i, Collider2D& other) {
    if (i >= kMarkedAreas) {
        areaPairs_.push_back({areas_[i].collider, &other});
        return;
    }
    const uint64_t bit = uint64_t{1} << i;
    if (other.areaMarks_ & bit) return;  // a second shape of the same collider
    other.areaMarks_ |= bit;
    ++areas_[i].hits;
}

void Physics2D::MeetSolverShapes() {
    // Each area against the shapes on Box2D bodies, found by a query of Box2D's broad phase (whose
    // boxes hold the shapes' own, grown): as between two Box2D shapes, a still area meets only
    // shapes on dynamic bodies; one wholly inside it meets it at once, one on its edge is tested.
    // The broad phase's own traversal is run with this callback in it (b2World::QueryAABB runs
    // the same one through a wrapper and a virtual call per shape), so shapes come in the same order.
    struct Query {
        Physics2D* physics;
        const b2BroadPhase* broadPhase;
        const Entry* e;
        Area* area;
        size_t index;
        uint64_t bit;  // its mark, or 0 past the marked areas
        bool QueryCallback(int32 proxyId) {
            const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* f = proxy->fixture;
            const uintptr_t collider = f->GetUserData().pointer;
            b2Body* body = f->GetBody();
            const b2Filter& filter = f->GetFilterData();
            if (!collider || body->GetType() != b2_dynamicBody || (e->mask & filter.categoryBits) == 0 ||
                (e->category & filter.maskBits) == 0) {
                return true;
            }
            const b2AABB& box = f->GetAABB(0);  // holds the shape where it stands now
            const float lx = box.lowerBound.x, ly = box.lowerBound.y, ux = box.upperBound.x, uy = box.upperBound.y;
            // Wholly inside (the usual case), or touching it by the shapes' own test.
            if (!(lx >= area->lo.x && ly >= area->lo.y && ux <= area->hi.x && uy <= area->hi.y)) {
                if (!(lx - e->ux <= kBoxSlack && ly - e->uy <= kBoxSlack && e->lx - ux <= kBoxSlack && e->ly - uy <= kBoxSlack)) {
                    return true;
                }
                b2Transform identity;
                identity.SetIdentity();
                if (!b2TestOverlap(&area->Box(), 0, f->GetShape(), 0, identity, body->GetTransform())) return true;
            }
            auto& other = *reinterpret_cast<Collider2D*>(collider);
            if (bit == 0) {
                physics->MarkArea(index, other);
            } else if (!(other.areaMarks_ & bit)) {
                other.areaMarks_ |= bit;
                ++area->hits;
            }
            return true;
        }
    };
    Query query;
    query.physics = this;
    query.broadPhase = &world_->GetContactManager().m_broadPhase;
    for (size_t i = 0; i < areaCount_; ++i) {
        const Entry& e = areas_[i].entry;
        query.e = &e;
        query.area = &areas_[i];
        query.index = i;
        query.bit = i < kMarkedAreas ? uint64_t{1} << i : 0;
        query.broadPhase->Query(&query, b2AABB{{e.lx - kBoxSlack, e.ly - kBoxSlack}, {e.ux + kBoxSlack, e.uy + kBoxSlack}});
    }
}

void Physics2D::CollectPairsBeforeStep() {
    // The areas were listed by SyncCollidersBeforeStep.
    areaPairs_.clear();
    // Gliding shapes are tested where they stand before the step, as Box2D tests its contacts at
    // the start of a step. Each pair is one that Box2D would have reported: a gliding body is
    // dynamic, so it meets every other body and area whose layer meets its own, but never itself.
    // The candidates are found by a sweep along y over boxes sorted by their lower edge: blocks
    // fall down a narrow field, so each meets only its neighbours.
    entries_.clear();
    placed_.clear();
    uint16_t glideCategories = 0, glideMasks = 0;
    static const std::vector<Collider2D*> none;
    for (Collider2D* c : glideShapesMaybe_ ? colliders_ : none) {
        const Rigidbody2D* b = c->builtGlide_;
        if (!b || c->glideShapes_.empty() || !b->gliding_ || !b->glideEnabled_) continue;
        const auto category = static_cast<uint16_t>(1u << c->builtLayer_);
        const uint16_t mask = LayerMask(c->builtLayer_);
        glideCategories |= category;
        glideMasks |= mask;
        const Vector2 p = b->glidePosition_;
        if (b->glideTurned_) {
            // Box2D's own box of a turned shape.
            const b2Transform xf = PlacedAt(p, true, b->glideSin_, b->glideCos_);
            for (const GlideShape& g : c->glideShapes_) {
                b2AABB box;
                g.shape().ComputeAABB(&box, xf, 0);
                entries_.push_back({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, category, mask,
                                    Entry::kGlide, static_cast<uint32_t>(placed_.size())});
                placed_.push_back({c, &g, b});
            }
            continue;
        }
        for (const GlideShape& g : c->glideShapes_) {
            // As b2Shape::ComputeAABB with no turn: the corners moved by the origin, then the skin.
            const float r = g.radius;
            entries_.push_back({(g.lower.x + p.x) - r, (g.lower.y + p.y) - r, (g.upper.x + p.x) + r, (g.upper.y + p.y) + r,
                                category, mask, Entry::kGlide, static_cast<uint32_t>(placed_.size())});
            placed_.push_back({c, &g, b});
        }
    }
    auto meetsAny = [](uint16_t category, uint16_t mask, uint16_t categories, uint16_t masks) {
        return (mask & categories) != 0 && (category & masks) != 0;
    };
    // The shapes on Box2D bodies join the sweep only to meet gliding shapes; the areas find theirs
    // in Box2D's own broad phase (MeetSolverShapes).
    for (b2Body* body = glideCategories ? world_->GetBodyList() : nullptr; body; body = body->GetNext()) {
        if (!body->IsEnabled()) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!f->GetUserData().pointer) continue;
            const b2Filter& filter = f->GetFilterData();
            if (!meetsAny(filter.categoryBits, filter.maskBits, glideCategories, glideMasks)) continue;
            const b2AABB& box = f->GetAABB(0);  // holds the shape where it stands now
            entries_.push_back({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, filter.categoryBits,
                                filter.maskBits, Entry::kFixture, static_cast<uint32_t>(solverFixtures_.size())});
            solverFixtures_.push_back(f);
        }
    }
    if (areaCount_ > 0 && world_->GetBodyCount() > 0) MeetSolverShapes();
    if (placed_.empty()) {
        // No gliding shape: nothing is left for the sweep.
        solverFixtures_.clear();
        return;
    }
    // In order of lower edges, sorted as integers that order as the floats do (with the box's
    // place below them); a box whose edge is not a number goes first and meets nothing.
    const size_t n = entries_.size();
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float y = entries_[i].ly;
        uint32_t bits = 0;
        std::memcpy(&bits, &y, sizeof bits);
        const uint32_t key = y != y ? 0u : (bits >> 31) ? ~bits : bits | 0x80000000u;
        order_[i] = (static_cast<uint64_t>(key) << 32) | i;
    }
    std::sort(order_.begin(), order_.end());
    sorted_.resize(n);
    for (size_t i = 0; i < n; ++i) sorted_[i] = entries_[static_cast<uint32_t>(order_[i])];
    const Entry* const first = sorted_.data();
    const Entry* const end = first + n;
    auto meetsBox = [](const Entry& a, const Entry& b) {
        return b.lx - a.ux <= kBoxSlack && b.ly - a.uy <= kBoxSlack && a.lx - b.ux <= kBoxSlack && a.ly - b.uy <= kBoxSlack;
    };
    auto meetsLayer = [](const Entry& a, const Entry& b) { return (a.mask & b.category) != 0 && (a.category & b.mask) != 0; };
    b2Transform identity;
    identity.SetIdentity();
    auto placedAt = [](const Rigidbody2D* b) { return PlacedAt(b->glidePosition_, b->glideTurned_, b->glideSin_, b->glideCos_); };
    // A box that is its own bounds, when its body does not turn it.
    auto holds = [](const Placed& p, const Entry& o) {
        return !p.body->glideTurned_ && p.shape->Holds(p.body->glidePosition_, o.lx, o.ly, o.ux, o.uy);
    };
    // Each area against the gliding shapes (two areas never meet; the shapes on Box2D bodies met
    // the areas in MeetSolverShapes).
    for (size_t i = 0; i < areaCount_; ++i) {
        Area& area = areas_[i];
        const Entry& e = area.entry;
        if (!meetsAny(e.category, e.mask, glideCategories, glideMasks)) continue;
        for (const Entry* o = first; o != end; ++o) {
            // Every later box starts at least as high, so is as far above this one.
            if (o->ly - e.uy > kBoxSlack) break;
            if (o->kind != Entry::kGlide || !meetsLayer(e, *o)) continue;
            const Placed& pg = placed_[o->ref];
            // Wholly inside (which the boxes' meeting follows from), the usual case of a field.
            if (o->lx >= area.lo.x && o->ly >= area.lo.y && o->ux <= area.hi.x && o->uy <= area.hi.y) {
                MarkArea(i, *pg.collider);
                continue;
            }
            if (!meetsBox(e, *o)) continue;
            // A box on the area's edge: its cores' distance decides it, but for a hair's breadth.
            const GlideShape& gs = *pg.shape;
            const Vector2 at = pg.body->glidePosition_;
            const int touch = gs.isBox && gs.radius == b2_polygonRadius && !pg.body->glideTurned_
                                  ? BoxesTouch(area.lo.x, area.lo.y, area.hi.x, area.hi.y, gs.lower.x + at.x,
                                               gs.lower.y + at.y, gs.upper.x + at.x, gs.upper.y + at.y)
                                  : -1;
            if (touch == 1 || (touch < 0 && b2TestOverlap(&area.Box(), 0, &gs.shape(), 0, identity, placedAt(pg.body)))) {
                MarkArea(i, *pg.collider);
            }
        }
    }
    // The gliding shapes against each other and against the shapes on Box2D bodies.
    for (const Entry* a = first; a != end; ++a) {
        for (const Entry* b = a + 1; b != end; ++b) {
            if (b->ly - a->uy > kBoxSlack) break;
            if (!meetsLayer(*a, *b) || (a->kind == Entry::kFixture && b->kind == Entry::kFixture)) continue;  // Box2D's own pairs
            if (!meetsBox(*a, *b)) continue;
            const Entry& g = a->kind == Entry::kGlide ? *a : *b;
            const Entry& o = a->kind == Entry::kGlide ? *b : *a;
            const Placed& pg = placed_[g.ref];
            if (o.kind == Entry::kFixture) {
                b2Fixture* f = solverFixtures_[o.ref];
                if (holds(pg, o) ||
                    TouchesShape(pg.shape->shape(), placedAt(pg.body), *f->GetShape(), f->GetBody()->GetTransform())) {
                    areaPairs_.push_back({pg.collider, reinterpret_cast<Collider2D*>(f->GetUserData().pointer)});
                }
            } else {
                const Placed& po = placed_[o.ref];
                if (po.body == pg.body) continue;
                if (holds(pg, o) || holds(po, g) ||
                    TouchesShape(pg.shape->shape(), placedAt(pg.body), po.shape->shape(), placedAt(po.body))) {
                    areaPairs_.push_back({pg.collider, po.collider});
                }
            }
        }
    }
    solverFixtures_.clear();
}

Physics2D::Pair Physics2D::PairOf(Collider2D* a, Collider2D* b) {
    if (a->serial_ > b->serial_) std::swap(a, b);
    return {a->serial_ << 32 | b->serial_, a, b};
}

void Physics2D::Renumber() {
    std::vector<Collider2D*> order = colliders_;
    std::sort(order.begin(), order.end(), [](const Collider2D* a, const Collider2D* b) { return a->serial_ < b->serial_; });
    serial_ = 0;
    for (Collider2D* c : order) c->serial_ = NextSerial();
    for (Pair& p : overlaps_) p = PairOf(p.ca, p.cb);  // the order of the list holds
}

void Physics2D::CollectOverlaps(std::vector<Pair>& out) {
    out.clear();
    // The areas' pairs, read off the marks in the colliders' order, which is their serials' order:
    // each area's pairs come out sorted, and one area's after another's in the areas' order, which
    // is sorted as a whole while the areas were made before what they meet (the usual case).
    size_t marked = 0, meeting = 0;
    const size_t markedAreas = std::min(areaCount_, kMarkedAreas);
    for (size_t i = 0; i < markedAreas; ++i) {
        areas_[i].at = marked;
        marked += areas_[i].hits;
        meeting += areas_[i].hits > 0;
    }
    if (meeting == 1) {
        // One area met anything, and each marked collider carries its bit. Its pairs come out
        // sorted: first those made before it (their serial in the upper half), then the rest.
        size_t i = 0;
        while (areas_[i].hits == 0) ++i;
        Collider2D* const area = areas_[i].collider;
        const uint64_t serial = area->serial_;
        for (Collider2D* c : colliders_) {
            if (!c->areaMarks_) continue;
            c->areaMarks_ = 0;
            const uint64_t other = c->serial_;
            out.push_back(serial < other ? Pair{serial << 32 | other, area, c} : Pair{other << 32 | serial, c, area});
        }
    } else if (meeting > 1) {
        out.resize(marked);
        for (Collider2D* c : colliders_) {
            uint64_t marks = c->areaMarks_;
            if (!marks) continue;
            c->areaMarks_ = 0;
            do {
                Area& area = areas_[static_cast<size_t>(std::countr_zero(marks))];
                out[area.at++] = PairOf(area.collider, c);
                marks &= marks - 1;
            } while (marks);
        }
        if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
    }
    // Then the few others (gliding shapes' pairs, any further areas', Box2D's contacts), sorted on
    // their own and merged in.
    for (const AreaPair& p : areaPairs_) {
        out.push_back(PairOf(p.area, p.other));
    }
    areaPairs_.clear();
    for (b2Contact* contact = world_->GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching()) continue;
        auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
        if (!a || !b || a == b || (!a->isTrigger && !b->isTrigger)) continue;
        out.push_back(PairOf(a, b));
    }
    const auto rest = out.begin() + static_cast<std::ptrdiff_t>(marked);
    if (rest == out.end()) return;
    std::sort(rest, out.end());
    out.erase(std::unique(rest, out.end()), out.end());
    if (marked > 0 && *rest < *(rest - 1)) {
        merged_.clear();
        std::merge(out.begin(), rest, rest, out.end(), std::back_inserter(merged_));
        out.swap(merged_);
    }
}

void Physics2D::Dispatch() {
    CollectOverlaps(current_);
    // Pairs are visited in serial order: enter for new pairs, stay for lasting ones, exit for
    // pairs that ended in this step.
    std::swap(overlaps_, current_);
    const std::vector<Pair>& now = overlaps_;
    const std::vector<Pair>& before = current_;
    auto send = [](const Pair& p, TriggerKind kind) {
        Collider2D& ca = *p.ca;
        Collider2D& cb = *p.cb;
        // Most pairs are a field's area and a block, neither of which listens for staying.
        if (!((ca.gameObject().hooks() | cb.gameObject().hooks()) & HookOf(kind))) return;
        // A shape or object on its way out no longer meets anything (a pick-up taken by one figure
        // is not taken again by the other in the same step); it only leaves.
        if (kind != TriggerKind::Exit && (ca.isDestroyed() || cb.isDestroyed())) return;
        SendTo(ca.gameObject(), kind, cb);
        SendTo(cb.gameObject(), kind, ca);
    };
    trigger::Diff(before, now, send);
}

}  // namespace engine
