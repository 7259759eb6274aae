// The 2D world. Bodies and fixtures are made lazily, in the sync before each step, once their
// components have started; so an object joins the simulation in the first physics step after
// its first frame began, and a template never does. Transforms written by game code reach the
// body at once (Transform::PushToPhysics); after each step the bodies' poses are written back.

#include "engine/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/FloatMath.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "TriggerDiff.h"

// Box2D times every phase of every island of every step with gettimeofday for its b2Profile, which
// the engine never reads; that alone was a seventh of a headless run. These definitions take the
// place of the library's own (the library calls them through its symbol table), so the profile
// reads zero and a step makes no clock calls. The timer's members differ between platforms; these
// are Linux's.
#if defined(__linux__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif

namespace engine {

/// A shape of a gliding body, kept as Box2D would keep it in a fixture.
struct GlideShape {
    b2PolygonShape polygon;
    b2CircleShape circle;
    bool isCircle = false;
    uint64_t stamp = 0;  // made after every shape with a smaller stamp
    // The corners' (or the circle centre's) bounds in the body's frame and the skin around them.
    b2Vec2 lower{}, upper{};
    float radius = 0.0f;
    bool isBox = false;  // a polygon that is its own bounds
    /// `o` (a box with any skin) lies inside this box's core where its origin stands at `p`: the
    /// two shapes overlap by more than any rounding, so no shape test is needed.
    bool Holds(Vector2 p, float lx, float ly, float ux, float uy) const {
        return isBox && lx >= lower.x + p.x && ly >= lower.y + p.y && ux <= upper.x + p.x && uy <= upper.y + p.y;
    }
    const b2Shape& shape() const {
        return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
    }
};

/// A still box area in the sweep: its bounds and its box as a Box2D polygon.
struct Physics2D::Area {
    Collider2D* collider = nullptr;
    Vector2 lo, hi;
    Entry entry;  // its box in the sweep
    bool boxMade = false;
    b2PolygonShape box;  // made when a shape is first tested against it
    const b2PolygonShape& Box() {
        if (!boxMade) {
            box.SetAsBox(0.5f * (hi.x - lo.x), 0.5f * (hi.y - lo.y), b2Vec2(0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y)), 0.0f);
            boxMade = true;
        }
        return box;
    }
};

namespace {
b2Vec2 V(Vector2 v) { return {v.x, v.y}; }
Vector2 V(b2Vec2 v) { return {v.x, v.y}; }

using TriggerKind = trigger::Kind;

unsigned HookOf(TriggerKind kind) {
    return kind == TriggerKind::Enter  ? Component::kTriggerEnter2D
           : kind == TriggerKind::Stay ? Component::kTriggerStay2D
                                       : Component::kTriggerExit2D;
}

void SendTo(GameObject& receiver, TriggerKind kind, Collider2D& other) {
    if (!(receiver.hooks() & HookOf(kind))) return;
    if (receiver.isDestroyed() || !receiver.activeInHierarchy()) return;
    const auto& comps = receiver.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->enabled()) continue;
        switch (kind) {
            case TriggerKind::Enter: c->OnTriggerEnter2D(other); break;
            case TriggerKind::Stay: c->OnTriggerStay2D(other); break;
            case TriggerKind::Exit: c->OnTriggerExit2D(other); break;
        }
    }
}

/// GameObject::activeInHierarchy without a call for an object with no parent.
bool Shown(const GameObject& o) {
    if (!o.activeSelf()) return false;
    const Transform* parent = o.transform().parent();
    return !parent || parent->gameObject().activeInHierarchy();
}

/// Zeroes the components of a velocity (Vector2 or b2Vec2) along the axes `constraints` freeze.
template <class V>
void ZeroFrozen(V& v, unsigned constraints) {
    if (constraints & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
    if (constraints & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
}

/// Puts a position back to `held` along the axes `constraints` freeze.
template <class V>
void HoldFrozen(V& p, Vector2 held, unsigned constraints) {
    if (constraints & RigidbodyConstraints2D::FreezePositionX) p.x = held.x;
    if (constraints & RigidbodyConstraints2D::FreezePositionY) p.y = held.y;
}

/// No turn at all: what ZAngleDeg reads as 0 without working it out.
bool Unturned(const Transform& t) {
    const Quaternion q = t.rotation();
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w > 0.0f;
}

float ZAngleDeg(const Transform& t) {
    const Quaternion q = t.rotation();
    if (q.x == 0.0f && q.y == 0.0f) return 2.0f * fmath::Atan2(q.z, q.w) * kRad2Deg;
    return t.eulerAngles().z;
}
}  // namespace

// ---------------- Physics2D ----------------

Physics2D::Physics2D(Scene& scene) : scene_(&scene), world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
    masks_.fill(0xFFFF);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    const auto bitA = static_cast<uint16_t>(1u << a), bitB = static_cast<uint16_t>(1u << b);
    auto set = [ignore](uint16_t& mask, uint16_t bit) { mask = ignore ? mask & ~bit : mask | bit; };
    set(masks_[static_cast<size_t>(a)], bitB);
    set(masks_[static_cast<size_t>(b)], bitA);
    for (Collider2D* c : colliders_) c->ApplyLayer();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (masks_[static_cast<size_t>(a)] & (1u << b)) == 0;
}

Physics2D::~Physics2D() {
    for (Collider2D* c : colliders_) c->physics_ = nullptr;
    for (Rigidbody2D* b : bodies_) b->physics_ = nullptr;
}

Vector2 Physics2D::gravity() const { return V(world_->GetGravity()); }
void Physics2D::setGravity(Vector2 g) { world_->SetGravity(V(g)); }

void Physics2D::Register(Collider2D* c) {
    c->physics_ = this;
    if (serial_ >= 0xFFFFFFFFu) Renumber();
    c->serial_ = NextSerial();
    colliders_.push_back(c);
}

void Physics2D::Unregister(Collider2D* c) {
    std::erase(colliders_, c);
    c->DestroyFixture();
    c->DropGlideShapes();
    if (c->staticBody_) {
        world_->DestroyBody(c->staticBody_);
        c->staticBody_ = nullptr;
    }
    c->physics_ = nullptr;
    // Its overlaps end without callbacks: a shape that is removed has not left anything.
    const uint64_t id = c->serial_;
    std::erase_if(overlaps_, [id](const Pair& p) { return p.Has(id); });
}

void Physics2D::Register(Rigidbody2D* b) {
    b->physics_ = this;
    bodies_.push_back(b);
}

void Physics2D::Unregister(Rigidbody2D* b) {
    std::erase(bodies_, b);
    b->DestroyBody();
    b->physics_ = nullptr;
}

void Physics2D::SyncBeforeStep() {
    for (Rigidbody2D* b : bodies_) {
        if (!b->hasStarted() || !b->EnsureSimulated()) continue;
        const bool want = b->enabled() && Shown(b->gameObject());
        if (b2Body* body = b->body_) {
            if (body->IsEnabled() != want) body->SetEnabled(want);
        } else {
            b->glideEnabled_ = want;
        }
        b->BeforeStep();
    }
    for (Collider2D* c : colliders_) {
        if (!c->hasStarted()) continue;
        if (c->StandsAsBuilt()) {
            c->area_ = false;
        } else {
            c->Sync();
        }
    }
}

void Physics2D::SyncAfterStep() {
    const long step = scene_->time().fixedStepCount();
    for (Rigidbody2D* b : bodies_) {
        if (b->body_ ? b->body_->IsEnabled() : b->gliding_ && b->glideEnabled_) b->AfterStep(step);
    }
}

void Physics2D::Glide(float dt) {
    // Box2D's island step for a body alone in its island (its contacts are all with triggers):
    // gravity and the step's force change the velocity, damping scales it, the move is cut to the
    // largest of a step, the centre of mass moves by dt x velocity and the origin is put back from
    // it; then the forces are cleared. The same operations in the same order give the same floats.
    const float h = dt;
    const b2Vec2 gravity = world_->GetGravity();
    for (Rigidbody2D* b : bodies_) {
        if (!b->gliding_) continue;
        if (!b->glideEnabled_) {
            b->glideForce_ = {};
            continue;
        }
        Vector2 v = b->glideVelocity_;
        const float hm = h * b->glideInvMass_;
        const float gm = b->settings_.gravityScale * b->glideMass_;
        v.x += hm * (gm * gravity.x + b->glideForce_.x);
        v.y += hm * (gm * gravity.y + b->glideForce_.y);
        const float damping = 1.0f / (1.0f + h * b->settings_.linearDamping);
        v.x *= damping;
        v.y *= damping;
        b->glideForce_ = {};
        b->glideVelocity_ = v;
        const float tx = h * v.x, ty = h * v.y;
        const float reach = tx * tx + ty * ty;
        if (reach > b2_maxTranslationSquared) {
            const float ratio = b2_maxTranslation / std::sqrt(reach);
            v.x *= ratio;
            v.y *= ratio;
            b->glideVelocity_ = v;
        }
        b->glideCentre_.x += h * v.x;
        b->glideCentre_.y += h * v.y;
        b->glidePosition_ = b->GlideOriginFrom(b->glideCentre_);
    }
}

namespace {
/// Box2D's rule for which shape of a pair comes first: a polygon before a circle.
bool TouchesShape(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    if (a.GetType() == b2Shape::e_circle && b.GetType() != b2Shape::e_circle) return b2TestOverlap(&b, 0, &a, 0, xb, xa);
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

b2Transform UnturnedAt(Vector2 p) {
    b2Transform xf;
    xf.p = {p.x, p.y};
    xf.q.SetIdentity();
    return xf;
}

/// Where a gliding body's shapes stand: at its origin, turned by its turn unless nothing of it turns.
b2Transform PlacedAt(Vector2 p, bool turned, float sine, float cosine) {
    b2Transform xf = UnturnedAt(p);
    if (turned) {
        xf.q.s = sine;
        xf.q.c = cosine;
    }
    return xf;
}

// Shapes whose boxes are further apart than this cannot touch. Box2D counts shapes closer than
// 10 b2_epsilon as touching, and finds the pair through boxes grown by b2_aabbExtension.
constexpr float kBoxSlack = 1e-3f;

/// Two unturned boxes with a skin of b2_polygonRadius each, given by their cores: 1 where they
/// touch by far more than any rounding of Box2D's distance query, 0 where they are as clearly
/// apart, -1 near the edge of touching, where only the query itself can tell.
int BoxesTouch(float alx, float aly, float aux, float auy, float blx, float bly, float bux, float buy) {
    const float dx = std::max(0.0f, std::max(alx - bux, blx - aux));
    const float dy = std::max(0.0f, std::max(aly - buy, bly - auy));
    const float reach = 2.0f * b2_polygonRadius;
    // The query's error grows with the size of the coordinates; this margin is far above it.
    const float far = std::max({std::abs(alx), std::abs(aly), std::abs(aux), std::abs(auy), std::abs(blx),
                                std::abs(bly), std::abs(bux), std::abs(buy)});
    const float margin = 1e-4f + 1e-5f * far;
    const float gap = dx * dx + dy * dy;
    if (gap < (reach - margin) * (reach - margin)) return 1;
    if (gap > (reach + margin) * (reach + margin)) return 0;
    return -1;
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
    area.lo = lo;
    area.hi = hi;
    // The area's box, as a Box2D polygon, has a skin of b2_polygonRadius.
    constexpr float r = b2_polygonRadius;
    area.entry = {lo.x - r, lo.y - r, hi.x + r, hi.y + r, static_cast<uint16_t>(1u << a.builtLayer_), LayerMask(a.builtLayer_),
                  Entry::kArea, static_cast<uint32_t>(areaCount_ - 1)};
}

void Physics2D::MeetSolverShapes() {
    // Each area against the shapes on Box2D bodies, found by a query of Box2D's broad phase (whose
    // boxes hold the shapes' own, grown): as between two Box2D shapes, a still area meets only
    // shapes on dynamic bodies; one wholly inside it meets it at once, one on its edge is tested.
    struct Query final : b2QueryCallback {
        Physics2D* physics;
        const Entry* e;
        Area* area;
        bool ReportFixture(b2Fixture* f) override {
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
            physics->areaPairs_.push_back({area->collider, reinterpret_cast<Collider2D*>(collider)});
            return true;
        }
    };
    Query query;
    query.physics = this;
    for (size_t i = 0; i < areaCount_; ++i) {
        const Entry& e = areas_[i].entry;
        query.e = &e;
        query.area = &areas_[i];
        world_->QueryAABB(&query, b2AABB{{e.lx - kBoxSlack, e.ly - kBoxSlack}, {e.ux + kBoxSlack, e.uy + kBoxSlack}});
    }
}

void Physics2D::CollectPairsBeforeStep() {
    areaPairs_.clear();
    areaCount_ = 0;
    // Gliding shapes are tested where they stand before the step, as Box2D tests its contacts at
    // the start of a step. Each pair is one that Box2D would have reported: a gliding body is
    // dynamic, so it meets every other body and area whose layer meets its own, but never itself.
    // The candidates are found by a sweep along y over boxes sorted by their lower edge: blocks
    // fall down a narrow field, so each meets only its neighbours.
    entries_.clear();
    placed_.clear();
    uint16_t glideCategories = 0, glideMasks = 0;
    for (Collider2D* c : colliders_) {
        if (c->area_) {
            AddArea(*c);
            continue;
        }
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
                areaPairs_.push_back({area.collider, pg.collider});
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
                areaPairs_.push_back({area.collider, pg.collider});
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
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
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

void Physics2D::Step(float dt) {
    SyncBeforeStep();
    CollectPairsBeforeStep();
    // A world with no body has nothing to step: no shape, contact or joint, nothing queued in its
    // broad phase (the first step after a body comes finds its contacts new, whatever came before).
    if (world_->GetBodyCount() > 0) world_->Step(dt, 8, 3);
    Glide(dt);
    SyncAfterStep();
    Dispatch();
}

// ---------------- Rigidbody2D ----------------

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : ComponentOf(o), interpolate(o.interpolate), allowGlide(o.allowGlide), settings_(o.settings_) {
    if (o.simulated()) {
        settings_.velocity = o.velocity();
        settings_.angularVelocity = o.angularVelocity();
    }
}

Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->Unregister(this);
}

void Rigidbody2D::Awake() {
    scene().physics2D().Register(this);
    gameObject().body2D_ = this;
}

void Rigidbody2D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
    if (gameObject().body2D_ == this) gameObject().body2D_ = nullptr;
}

bool Rigidbody2D::CanGlide() const {
    return allowGlide && !onSolver_ && settings_.type == BodyType2D::Dynamic && settings_.angularVelocity == 0.0f;
}

bool Rigidbody2D::RoundOnly() const {
    for (const auto& component : gameObject().components()) {
        if (auto* c = ComponentCast<Collider2D>(component.get()); c && !c->Round()) return false;
    }
    return true;
}

void Rigidbody2D::SetGlideAngle(float radians) {
    glideAngle_ = radians;
    // A turn moves no circle about the origin: such a body is placed as an unturned one.
    glideTurned_ = radians != 0.0f && !RoundOnly();
    if (glideTurned_) {
        const b2Rot q(radians);  // as b2Body keeps its turn
        glideSin_ = q.s;
        glideCos_ = q.c;
    }
}

Vector2 Rigidbody2D::GlideCentreAt(Vector2 p) const {
    if (!glideTurned_) return {glideLocalCentre_.x + p.x, glideLocalCentre_.y + p.y};
    return V(b2Mul(PlacedAt(p, true, glideSin_, glideCos_), V(glideLocalCentre_)));
}

Vector2 Rigidbody2D::GlideOriginFrom(Vector2 c) const {
    if (!glideTurned_) return {c.x - glideLocalCentre_.x, c.y - glideLocalCentre_.y};
    b2Rot q;
    q.s = glideSin_;
    q.c = glideCos_;
    return V(V(c) - b2Mul(q, V(glideLocalCentre_)));
}

bool Rigidbody2D::MakeSimulated() {
    if (!physics_ || gameObject().isTemplate()) return false;
    bool triggersOnly = true;
    for (const auto& component : gameObject().components()) {
        if (auto* c = ComponentCast<Collider2D>(component.get()); c && !c->isTrigger) triggersOnly = false;
    }
    const float turn = Unturned(gameObject().transform()) ? 0.0f : ZAngleDeg(gameObject().transform());
    if (!CanGlide() || !triggersOnly) return EnsureBody() != nullptr;
    // As Box2D makes a dynamic body with no fixtures yet: no mass, its centre at its origin.
    const Vector3 p = gameObject().transform().position();
    gliding_ = true;
    glideEnabled_ = enabled() && gameObject().activeInHierarchy();
    glidePosition_ = {p.x, p.y};
    glideCentre_ = glidePosition_;
    glideLocalCentre_ = {};
    glideVelocity_ = settings_.velocity;
    glideForce_ = {};
    SetGlideAngle(turn * kDeg2Rad);
    glideMass_ = 0.0f;
    glideInvMass_ = 0.0f;
    stepPosition_ = glidePosition_;
    stepAngle_ = glideAngle_;
    return true;
}

void Rigidbody2D::ResetGlideMass(bool withSetMass) {
    // What b2Body::ResetMassData does: the fixtures' masses at density 1 summed newest first,
    // the centre weighted by them, then put where the origin stands now.
    std::vector<const GlideShape*> shapes;
    for (Collider2D* c : glideColliders_) {
        for (const GlideShape& g : c->glideShapes_) shapes.push_back(&g);
    }
    std::sort(shapes.begin(), shapes.end(), [](const GlideShape* a, const GlideShape* b) { return a->stamp > b->stamp; });
    float mass = 0.0f;
    b2Vec2 centre = b2Vec2_zero;
    for (const GlideShape* g : shapes) {
        b2MassData md;
        g->shape().ComputeMass(&md, 1.0f);
        mass += md.mass;
        centre += md.mass * md.center;
    }
    float invMass = 0.0f;
    if (mass > 0.0f) {
        invMass = 1.0f / mass;
        centre *= invMass;
    }
    // A mass given to the body replaces the shapes' (Box2D's SetMassData, as ApplyMass calls it
    // after every rebuild).
    if (withSetMass && settings_.mass > 0.0f) {
        mass = settings_.mass;
        invMass = 1.0f / mass;
    }
    glideMass_ = mass;
    glideInvMass_ = invMass;
    glideLocalCentre_ = V(centre);
    SetGlideAngle(glideAngle_);  // the shapes may have changed what a turn moves
    glideCentre_ = GlideCentreAt(glidePosition_);
}

b2Body* Rigidbody2D::EnsureBody() {
    if (body_) return body_;
    if (!physics_ || gameObject().isTemplate()) return nullptr;
    b2BodyDef def;
    switch (settings_.type) {
        case BodyType2D::Dynamic: def.type = b2_dynamicBody; break;
        case BodyType2D::Kinematic: def.type = b2_kinematicBody; break;
        case BodyType2D::Static: def.type = b2_staticBody; break;
    }
    const bool wasGliding = gliding_;
    std::vector<Collider2D*> rebuild;
    if (wasGliding) {
        // Handed over where it glides now, with its shapes, so that a force asked for now meets
        // the body's mass.
        def.position = V(glidePosition_);
        def.angle = glideAngle_;
        def.linearVelocity = V(glideVelocity_);
        rebuild = glideColliders_;
        while (!glideColliders_.empty()) glideColliders_.back()->DropGlideShapes();
        gliding_ = false;
    } else {
        const Vector3 p = gameObject().transform().position();
        def.position = {p.x, p.y};
        def.angle = ZAngleDeg(gameObject().transform()) * kDeg2Rad;
        def.linearVelocity = V(settings_.velocity);
    }
    def.angularVelocity = settings_.angularVelocity * kDeg2Rad;
    def.gravityScale = settings_.gravityScale;
    def.fixedRotation = (settings_.constraints & RigidbodyConstraints2D::FreezeRotation) != 0;
    def.linearDamping = settings_.linearDamping;
    def.allowSleep = false;  // sensors must keep reporting while a figure rests
    def.enabled = enabled() && gameObject().activeInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = physics_->world().CreateBody(&def);
    onSolver_ = true;
    if (!wasGliding) {
        stepPosition_ = {def.position.x, def.position.y};
        stepAngle_ = def.angle;
    }
    for (Collider2D* c : rebuild) c->Sync();
    if (wasGliding && (glideForce_.x != 0.0f || glideForce_.y != 0.0f)) body_->ApplyForceToCenter(V(glideForce_), true);
    glideForce_ = {};
    return body_;
}

void Rigidbody2D::DestroyBody() {
    while (!glideColliders_.empty()) glideColliders_.back()->DropGlideShapes();
    gliding_ = false;
    if (!body_) return;
    // Every collider built on this body drops its fixtures first, including one whose own removal
    // is still pending: the body takes its fixtures with it.
    for (const auto& component : gameObject().components()) {
        if (auto* c = ComponentCast<Collider2D>(component.get()); c && c->builtOn_ == body_) c->DestroyFixture();
    }
    if (physics_) physics_->world().DestroyBody(body_);
    body_ = nullptr;
}

void Rigidbody2D::setBodyType(BodyType2D t) {
    settings_.type = t;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (!body_) return;
    body_->SetType(t == BodyType2D::Dynamic ? b2_dynamicBody : t == BodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody);
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (body_) return V(body_->GetLinearVelocity());
    return gliding_ ? glideVelocity_ : settings_.velocity;
}

void Rigidbody2D::setVelocity(Vector2 v) {
    settings_.velocity = v;
    if (!EnsureSimulated()) return;
    if (body_) {
        body_->SetLinearVelocity(V(v));
    } else {
        glideVelocity_ = v;
    }
}

float Rigidbody2D::angularVelocity() const {
    if (body_) return body_->GetAngularVelocity() * kRad2Deg;
    return gliding_ ? 0.0f : settings_.angularVelocity;
}

void Rigidbody2D::setAngularVelocity(float degPerSecond) {
    settings_.angularVelocity = degPerSecond;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (EnsureSimulated() && body_) body_->SetAngularVelocity(degPerSecond * kDeg2Rad);
}

Vector2 Rigidbody2D::position() const {
    if (body_) return V(body_->GetPosition());
    if (gliding_) return glidePosition_;
    return gameObject().transform().position().xy();
}

void Rigidbody2D::setPosition(Vector2 p) {
    if (!EnsureSimulated()) {
        gameObject().transform().SetPoseFromPhysics(p, ZAngleDeg(gameObject().transform()));
        return;
    }
    float angle = glideAngle_;
    if (body_) {
        body_->SetTransform(V(p), body_->GetAngle());
        angle = body_->GetAngle();
    } else {
        glidePosition_ = p;
        glideCentre_ = GlideCentreAt(p);
    }
    frozenPosition_ = p;
    stepPosition_ = p;
    gameObject().transform().SetPoseFromPhysics(p, angle * kRad2Deg);
    gameObject().transform().ClearStepLag();
}

void Rigidbody2D::SyncFromTransform(bool moved) {
    if (!simulated()) return;
    const Vector3 p = gameObject().transform().position();
    const float angle = Unturned(gameObject().transform()) ? 0.0f : ZAngleDeg(gameObject().transform());
    if (body_) {
        body_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
    } else {
        // As b2Body::SetTransform: the centre of mass follows the origin, turned with the body.
        SetGlideAngle(angle * kDeg2Rad);
        glidePosition_ = {p.x, p.y};
        glideCentre_ = GlideCentreAt(glidePosition_);
    }
    frozenPosition_ = {p.x, p.y};
    // A new turn is drawn on the way from the last step's, like the lean of a figure set every step.
    if (moved) stepPosition_ = {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * kRad2Deg;
    return gliding_ ? glideAngle_ * kRad2Deg : ZAngleDeg(gameObject().transform());
}

float Rigidbody2D::gravityScale() const { return body_ ? body_->GetGravityScale() : settings_.gravityScale; }

void Rigidbody2D::setGravityScale(float g) {
    settings_.gravityScale = g;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (body_) body_->SetGravityScale(g);
}

void Rigidbody2D::setConstraints(unsigned c) {
    const unsigned before = settings_.constraints;
    settings_.constraints = c;
    if (gliding_) {
        // As b2Body::SetFixedRotation: a change of the flag sums the mass from the shapes again.
        if ((before ^ c) & RigidbodyConstraints2D::FreezeRotation) ResetGlideMass(false);
        frozenPosition_ = glidePosition_;
        ZeroFrozenVelocity();
        return;
    }
    if (body_) {
        body_->SetFixedRotation((c & RigidbodyConstraints2D::FreezeRotation) != 0);
        const b2Vec2 p = body_->GetPosition();
        frozenPosition_ = {p.x, p.y};
        ZeroFrozenVelocity();
    }
}

void Rigidbody2D::ZeroFrozenVelocity() {
    if (body_) {
        b2Vec2 v = body_->GetLinearVelocity();
        ZeroFrozen(v, settings_.constraints);
        body_->SetLinearVelocity(v);
    } else {
        ZeroFrozen(glideVelocity_, settings_.constraints);
    }
}

float Rigidbody2D::mass() const {
    if (body_) return body_->GetMass();
    if (gliding_) return glideMass_;
    return settings_.mass > 0 ? settings_.mass : 1.0f;
}

void Rigidbody2D::setMass(float m) {
    settings_.mass = m;
    if (gliding_ && m > 0.0f) {
        // As b2Body::SetMassData: the centre of mass is put back where the origin stands.
        glideMass_ = m;
        glideInvMass_ = 1.0f / m;
        glideCentre_ = GlideCentreAt(glidePosition_);
    }
    ApplyMass();
}

void Rigidbody2D::setLinearDamping(float d) {
    settings_.linearDamping = d;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || settings_.mass <= 0 || body_->GetType() != b2_dynamicBody) return;
    b2MassData md;
    body_->GetMassData(&md);
    const float old = md.mass;
    md.I = old > 0 ? md.I * settings_.mass / old : 0.0f;
    md.mass = settings_.mass;
    body_->SetMassData(&md);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!EnsureSimulated()) return;
    if (gliding_) {
        // b2Body::ApplyForceToCenter and ApplyLinearImpulseToCenter.
        if (mode == ForceMode2D::Force) {
            glideForce_.x += force.x;
            glideForce_.y += force.y;
        } else {
            glideVelocity_.x += glideInvMass_ * force.x;
            glideVelocity_.y += glideInvMass_ * force.y;
        }
        return;
    }
    b2Body* b = body_;
    if (mode == ForceMode2D::Force) {
        b->ApplyForceToCenter(V(force), true);
    } else {
        b->ApplyLinearImpulseToCenter(V(force), true);
    }
}

void Rigidbody2D::BeforeStep() {
    if (!body_) {
        angleBeforeStep_ = glideAngle_;
        const unsigned c = settings_.constraints;
        if (!(c & RigidbodyConstraints2D::FreezePosition)) return;
        frozenPosition_ = glidePosition_;
        ZeroFrozenVelocity();
        return;
    }
    angleBeforeStep_ = body_->GetAngle();
    const unsigned c = settings_.constraints;
    if (!(c & RigidbodyConstraints2D::FreezePosition)) return;
    const b2Vec2 p = body_->GetPosition();
    frozenPosition_ = {p.x, p.y};
    ZeroFrozenVelocity();
}

void Rigidbody2D::AfterStep(long step) {
    const unsigned c = settings_.constraints;
    b2Vec2 p = body_ ? body_->GetPosition() : V(glidePosition_);
    if (body_ && (c & RigidbodyConstraints2D::FreezePosition)) {
        const b2Vec2 stepped = p;
        HoldFrozen(p, frozenPosition_, c);
        // With the frozen velocity zeroed before the step, the body has usually not moved along
        // the frozen axis at all, and moving it back would cost a broad-phase update.
        if (p.x != stepped.x || p.y != stepped.y) body_->SetTransform(p, body_->GetAngle());
        ZeroFrozenVelocity();
    } else if (!body_ && (c & RigidbodyConstraints2D::FreezePosition)) {
        HoldFrozen(p, frozenPosition_, c);
        if (p.x != glidePosition_.x || p.y != glidePosition_.y) {
            glidePosition_ = V(p);
            glideCentre_ = GlideCentreAt(glidePosition_);
        }
        ZeroFrozenVelocity();
    }
    // A body that did not turn leaves the object's rotation alone (most bodies here never turn,
    // and rebuilding the rotation from angles costs more than the rest of the write-back).
    const float angle = body_ ? body_->GetAngle() : glideAngle_;
    Transform& t = gameObject().transform();
    if (angle == angleBeforeStep_ && !t.parent()) {
        t.SetPositionFromPhysics({p.x, p.y});
    } else {
        t.SetPoseFromPhysics({p.x, p.y}, angle * kRad2Deg);
    }
    // What the drawing interpolates over until the next step: the turn the shorter way round, as
    // the angle written from a transform may have come back from Euler angles a full turn away.
    if (interpolate) {
        const float turn =
            stepAngle_ == angle ? 0.0f : std::remainder(stepAngle_ - angle, 2.0f * std::numbers::pi_v<float>) * kRad2Deg;
        t.SetStepLag(Vector3{stepPosition_.x - p.x, stepPosition_.y - p.y, 0.0f}, turn, step);
    } else {
        t.ClearStepLag();
    }
    stepPosition_ = {p.x, p.y};
    stepAngle_ = angle;
}

// ---------------- Collider2D ----------------

Collider2D::Collider2D() = default;

Collider2D::Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(this);
    DropGlideShapes();
}

void Collider2D::Awake() { scene().physics2D().Register(this); }

void Collider2D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().body2D(); }

void Collider2D::DestroyFixture() {
    if (builtOn_) {
        for (b2Fixture* f : fixtures_) builtOn_->DestroyFixture(f);
    }
    fixtures_.clear();
    builtOn_ = nullptr;
}

void Collider2D::DropGlideShapes() {
    Rigidbody2D* body = builtGlide_;
    glideShapes_.clear();
    if (!body) return;
    builtGlide_ = nullptr;
    std::erase(body->glideColliders_, this);
    if (body->gliding_) body->ResetGlideMass();
}

void Collider2D::DropStaticBody() {
    if (!staticBody_) return;
    if (builtOn_ == staticBody_) DestroyFixture();
    physics_->world().DestroyBody(staticBody_);
    staticBody_ = nullptr;
}

bool Collider2D::SyncArea() {
    // An unturned box trigger with no body of its own is an area: the physics world tests it
    // against the broad phase itself, and most shapes are then wholly inside or wholly outside
    // without a distance query (the boundary of a field holds every block on it).
    if (!isTrigger || gameObject().body2D()) return false;
    const Transform& t = gameObject().transform();
    if (!Unturned(t) && ZAngleDeg(t) != 0.0f) return false;
    const Vector3 s3 = t.lossyScale();
    Vector2 centre, half;
    if (!AreaBox({s3.x, s3.y}, centre, half)) return false;
    if (builtOn_ || !fixtures_.empty()) DestroyFixture();
    if (staticBody_) DropStaticBody();
    const Vector3 p = t.position();
    area_ = true;
    areaCentre_ = {p.x + centre.x, p.y + centre.y};
    areaHalf_ = half;
    builtLayer_ = gameObject().layer();
    return true;
}

void Collider2D::Sync() {
    GameObject& o = gameObject();
    area_ = false;
    if (!enabled() || !Shown(o)) {
        DestroyFixture();
        DropGlideShapes();
        return;
    }
    Rigidbody2D* rb = o.body2D();
    if (!rb && SyncArea()) {
        if (builtGlide_ || !glideShapes_.empty()) DropGlideShapes();
        return;
    }
    b2Body* target = nullptr;
    if (rb && rb->hasStarted()) {
        // A solid shape is Box2D's to solve.
        if (rb->gliding_ && !isTrigger) rb->EnsureBody();
        rb->EnsureSimulated();
        target = rb->body_;
        if (staticBody_) DropStaticBody();
        if (rb->gliding_) {
            SyncGlide(*rb);
            return;
        }
    }
    DropGlideShapes();
    if (!target) {
        const Vector3 p = gameObject().transform().position();
        const float angle = Unturned(gameObject().transform()) ? 0.0f : ZAngleDeg(gameObject().transform());
        if (!staticBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = {p.x, p.y};
            def.angle = angle * kDeg2Rad;
            staticBody_ = physics_->world().CreateBody(&def);
            staticPos_ = {p.x, p.y};
            staticAngle_ = angle;
        } else if (staticPos_.x != p.x || staticPos_.y != p.y || staticAngle_ != angle) {
            staticBody_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
            staticPos_ = {p.x, p.y};
            staticAngle_ = angle;
        }
        target = staticBody_;
    }
    const Vector3 s3 = gameObject().transform().lossyScale();
    const Vector2 scale{s3.x, s3.y};
    if (builtLayer_ != o.layer()) ApplyLayer();
    if (dirty_ || builtOn_ != target || !(scale == builtScale_)) {
        DestroyFixture();
        buildTarget_ = target;
        BuildShape(scale);
        builtOn_ = target;
        builtScale_ = scale;
        dirty_ = false;
        if (Rigidbody2D* rb = attachedRigidbody(); rb && rb->body_ == target) rb->ApplyMass();
    }
}

bool Collider2D::StandsAsBuilt() const {
    if (dirty_ || staticBody_ || !enabled()) return false;
    const GameObject& o = gameObject();
    const Rigidbody2D* rb = o.body2D();
    if (!rb || !rb->hasStarted() || builtLayer_ != o.layer()) return false;
    if (rb->gliding_) {
        // On its gliding body, with no fixture left (SyncGlide's own test).
        if (builtGlide_ != rb || !isTrigger || builtOn_ || !fixtures_.empty()) return false;
    } else {
        // On its Box2D body, with no gliding shape left.
        if (!rb->body_ || builtOn_ != rb->body_ || builtGlide_ || !glideShapes_.empty()) return false;
    }
    if (!Shown(o)) return false;
    const Vector3 s3 = o.transform().lossyScale();
    return Vector2{s3.x, s3.y} == builtScale_;
}

void Collider2D::SyncGlide(Rigidbody2D& body) {
    if (builtOn_ || !fixtures_.empty()) DestroyFixture();
    const Vector3 s3 = gameObject().transform().lossyScale();
    const Vector2 scale{s3.x, s3.y};
    if (builtLayer_ != gameObject().layer()) ApplyLayer();
    if (!dirty_ && builtGlide_ == &body && scale == builtScale_) return;
    DropGlideShapes();
    buildTarget_ = nullptr;
    BuildShape(scale);
    builtGlide_ = &body;
    body.glideColliders_.push_back(this);
    builtScale_ = scale;
    dirty_ = false;
    body.ResetGlideMass();
}

void Collider2D::ApplyLayer() {
    builtLayer_ = attached() ? gameObject().layer() : 0;
    if (!physics_) return;
    b2Filter filter;
    filter.categoryBits = static_cast<uint16_t>(1u << builtLayer_);
    filter.maskBits = physics_->LayerMask(builtLayer_);
    for (b2Fixture* f : fixtures_) f->SetFilterData(filter);
}

void Collider2D::AddFixture(b2FixtureDef& fd) {
    if (!buildTarget_) {
        GlideShape g;
        if (fd.shape->GetType() == b2Shape::e_circle) {
            g.isCircle = true;
            g.circle = *static_cast<const b2CircleShape*>(fd.shape);
            g.lower = g.upper = g.circle.m_p;
            g.radius = g.circle.m_radius;
        } else {
            g.polygon = *static_cast<const b2PolygonShape*>(fd.shape);
            g.lower = g.upper = g.polygon.m_vertices[0];
            for (int i = 1; i < g.polygon.m_count; ++i) {
                g.lower = b2Min(g.lower, g.polygon.m_vertices[i]);
                g.upper = b2Max(g.upper, g.polygon.m_vertices[i]);
            }
            g.radius = g.polygon.m_radius;
            g.isBox = g.polygon.m_count == 4;
            for (int i = 0; i < g.polygon.m_count; ++i) {
                const b2Vec2 v = g.polygon.m_vertices[i];
                g.isBox = g.isBox && (v.x == g.lower.x || v.x == g.upper.x) && (v.y == g.lower.y || v.y == g.upper.y);
            }
        }
        g.stamp = physics_->NextGlideStamp();
        glideShapes_.push_back(g);
        return;
    }
    b2Body& body = *buildTarget_;
    fd.isSensor = isTrigger;
    fd.density = 1.0f;
    fd.filter.categoryBits = static_cast<uint16_t>(1u << builtLayer_);
    fd.filter.maskBits = physics_->LayerMask(builtLayer_);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(body.CreateFixture(&fd));
}

void Collider2D::AddPolygon(const std::vector<Vector2>& pts) {
    // Box2D needs a convex polygon of 3 to 8 points that are not too close together; anything
    // else is split into a fan of triangles, and slivers are dropped rather than guessed at.
    auto addConvex = [&](const b2Vec2* v, int n) {
        double area = 0;
        for (int i = 0; i < n; ++i) {
            const b2Vec2& a = v[i];
            const b2Vec2& b = v[(i + 1) % n];
            area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        if (std::abs(area) * 0.5 < 1e-4) return;
        b2PolygonShape shape;
        shape.Set(v, n);
        b2FixtureDef fd;
        fd.shape = &shape;
        AddFixture(fd);
    };
    const int n = static_cast<int>(pts.size());
    if (n < 3) return;
    std::vector<b2Vec2> v(pts.size());
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = V(pts[static_cast<size_t>(i)]);
    bool convex = n <= b2_maxPolygonVertices;
    if (convex) {
        int sign = 0;
        for (int i = 0; i < n && convex; ++i) {
            const b2Vec2 e1 = v[static_cast<size_t>((i + 1) % n)] - v[static_cast<size_t>(i)];
            const b2Vec2 e2 = v[static_cast<size_t>((i + 2) % n)] - v[static_cast<size_t>((i + 1) % n)];
            const float cross = b2Cross(e1, e2);
            const int s = cross > 1e-7f ? 1 : cross < -1e-7f ? -1 : 0;
            if (s != 0 && sign != 0 && s != sign) convex = false;
            if (s != 0) sign = s;
        }
    }
    if (convex) {
        addConvex(v.data(), n);
        return;
    }
    for (int i = 1; i + 1 < n; ++i) {
        const b2Vec2 tri[3] = {v[0], v[static_cast<size_t>(i)], v[static_cast<size_t>(i + 1)]};
        addConvex(tri, 3);
    }
}

bool BoxCollider2D::AreaBox(Vector2 scale, Vector2& centre, Vector2& half) const {
    half = {std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f};
    centre = {offset.x * scale.x, offset.y * scale.y};
    return half.x > 0.0f && half.y > 0.0f;
}

void BoxCollider2D::BuildShape(Vector2 scale) {
    const float hx = std::abs(size.x * scale.x) * 0.5f;
    const float hy = std::abs(size.y * scale.y) * 0.5f;
    const Vector2 c{offset.x * scale.x, offset.y * scale.y};
    AddPolygon({{c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}});
}

void CircleCollider2D::BuildShape(Vector2 scale) {
    b2CircleShape shape;
    shape.m_radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    if (shape.m_radius <= 0) return;
    shape.m_p = {offset.x * scale.x, offset.y * scale.y};
    b2FixtureDef fd;
    fd.shape = &shape;
    AddFixture(fd);
}

void PolygonCollider2D::BuildShape(Vector2 scale) {
    std::vector<Vector2> pts;
    pts.reserve(points.size());
    for (Vector2 p : points) pts.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
    AddPolygon(pts);
}

void Outline::SetPosition(int index, Vector2 p) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= points.size()) points.resize(static_cast<size_t>(index) + 1);
    points[static_cast<size_t>(index)] = p;
    if (attached()) {
        if (auto* c = GetComponent<OutlineCollider2D>()) c->MarkDirty();
    }
}

void OutlineCollider2D::BuildShape(Vector2 scale) {
    const Outline* outline = GetComponent<Outline>();
    if (!outline) return;
    std::vector<Vector2> pts;
    pts.reserve(outline->points.size());
    for (Vector2 p : outline->points) pts.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
    AddPolygon(pts);
}

}  // namespace engine
