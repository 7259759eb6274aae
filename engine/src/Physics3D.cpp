/*
 * Moves 3D bodies by their velocity and tells game objects when trigger shapes begin and cease to
 * overlap; overlapping shapes are never pushed apart. Each step first moves the bodies, then tests
 * pairs of live colliders as world-space spheres and boxes, and compares the sorted pairs with
 * those of the step before. Colliders and bodies enter the world's lists in Awake and leave them
 * in OnDestroy or, failing that, in their destructors. The lists hold raw pointers, so a component
 * must be out of them before its memory goes.
 */
#include "engine/Physics3D.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "TriggerDiff.h"

namespace engine {

namespace {
using Kind = trigger::Kind;

// Components are walked by index and the size is read again each turn, because a callback may
// change the list while it is being walked.
void SendTo(GameObject& receiver, Kind kind, Collider3D& other) {
    if (!(receiver.hooks() & Component::kTrigger3D)) return;
    if (receiver.isDestroyed() || !receiver.activeInHierarchy()) return;
    const auto& comps = receiver.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->enabled()) continue;
        if (kind == Kind::Enter) {
            c->OnTriggerEnter(other);
        } else {
            // Every kind but Enter ends up here, so the caller has to drop Stay first, as Step
            // does.
            c->OnTriggerExit(other);
        }
    }
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
float MaxAbs(Vector3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The sphere's centre is turned into the box's frame by the conjugate, which is the inverse only
// for a unit quaternion, then clamped to the nearest point of the box. With half extents of 1, a
// local centre of (3, 0, 0) and radius 2, the nearest point is (1, 0, 0) and 4 <= 4 counts as
// touching. A centre inside the box gives distance 0. The clamp needs half extents that are not
// negative.
bool SphereBox(const Collider3D::Shape& s, const Collider3D::Shape& box) {
    const Quaternion inv{-box.rotation.x, -box.rotation.y, -box.rotation.z, box.rotation.w};
    const Vector3 local = inv * (s.center - box.center);
    const Vector3 closest{std::clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                          std::clamp(local.y, -box.halfExtents.y, box.halfExtents.y),
                          std::clamp(local.z, -box.halfExtents.z, box.halfExtents.z)};
    const Vector3 d = local - closest;
    return Dot(d, d) <= s.radius * s.radius;
}

// Separating axis test: two boxes are apart exactly when their projections are apart on a face
// normal of either box or on a cross product of two edges. The six face normals go first, being
// cheaper and often enough.
bool BoxBox(const Collider3D::Shape& a, const Collider3D::Shape& b) {
    const Vector3 ax[3] = {a.rotation * Vector3{1, 0, 0}, a.rotation * Vector3{0, 1, 0}, a.rotation * Vector3{0, 0, 1}};
    const Vector3 bx[3] = {b.rotation * Vector3{1, 0, 0}, b.rotation * Vector3{0, 1, 0}, b.rotation * Vector3{0, 0, 1}};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    const Vector3 t = b.center - a.center;
    auto separated = [&](Vector3 axis) {
        const float len2 = Dot(axis, axis);
        if (len2 < 1e-10f) return false;  // parallel edges give no axis
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += ea[i] * std::abs(Dot(ax[i], axis));
            rb += eb[i] * std::abs(Dot(bx[i], axis));
        }
        // The axis needs no normalising, since its length scales both sides alike. Boxes with half
        // extents of 0.5 whose centres are 1 apart along x give 1 > 1, so touching faces count as
        // overlap.
        return std::abs(Dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(ax[i]) || separated(bx[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(Cross(ax[i], bx[j]))) return false;
        }
    }
    return true;
}
}  // namespace

bool Overlaps(const Collider3D::Shape& a, const Collider3D::Shape& b) {
    if (a.sphere && b.sphere) {
        const Vector3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return Dot(d, d) <= r * r;
    }
    if (a.sphere) return SphereBox(a, b);
    if (b.sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

Physics3D::Physics3D(Scene& scene) : scene_(&scene) {}
Physics3D::~Physics3D() = default;

void Physics3D::Register(Collider3D* c) {
    c->physics_ = this;
    c->serial_ = NextSerial();
    colliders_.push_back(c);
}

// Clearing physics_ makes the destructor's check skip a collider that OnDestroy has already
// removed.
void Physics3D::Unregister(Collider3D* c) {
    std::erase(colliders_, c);
    c->physics_ = nullptr;
    // Its overlaps end without callbacks: a shape that is removed has not left anything.
    const uint64_t id = c->serial_;
    std::erase_if(overlaps_, [id](const Pair& p) { return p.a == id || p.b == id; });
}

void Physics3D::Register(Rigidbody3D* b) { bodies_.push_back(b); }
void Physics3D::Unregister(Rigidbody3D* b) { std::erase(bodies_, b); }

void Physics3D::Step(float dt) {
    for (Rigidbody3D* b : bodies_) {
        if (!b->hasStarted() || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
        // Velocity changes before position, so this step's gravity already counts in the move:
        // from rest, with gravity -10 and dt 0.02, velocity becomes -0.2 and the body moves
        // -0.004.
        if (b->useGravity) b->velocity += gravity * dt;
        Transform& t = b->transform();
        const Vector3 before = t.position();
        t.setPosition(before + b->velocity * dt);
        if (b->interpolate) {
            t.SetStepLag(before - t.position(), 0.0f, scene_->time().fixedStepCount());
        } else {
            t.ClearStepLag();
        }
    }
    if (colliders_.empty() && overlaps_.empty()) return;
    current_.clear();
    // Each shape and its body are looked up once per step, then every pair is tested.
    live_.clear();
    bool anyBody = false;
    for (Collider3D* c : colliders_) {
        // A collider that is switched off but still registered just drops out of the new list, so
        // its old pairs end as exits.
        if (!c->hasStarted() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        const bool hasBody = c->attachedRigidbody() != nullptr;
        anyBody = anyBody || hasBody;
        live_.push_back({c, {}, hasBody});
    }
    // A pair needs a body on one side: with none (no pick-up on the field) no shape is worked out.
    if (!anyBody) live_.clear();
    // Even with no live shapes the step runs on, so that pairs from the step before still get
    // their exits.
    for (Live& l : live_) l.shape = l.collider->WorldShape();
    for (size_t i = 0; i < live_.size(); ++i) {
        const Live& a = live_[i];
        for (size_t j = i + 1; j < live_.size(); ++j) {
            const Live& b = live_[j];
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (!a.hasBody && !b.hasBody) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            if (!Overlaps(a.shape, b.shape)) continue;
            // Lower serial first gives a pair the same key in every step: 7 and 3 are stored as
            // (3, 7).
            Collider3D* lo = a.collider->serial() < b.collider->serial() ? a.collider : b.collider;
            Collider3D* hi = lo == a.collider ? b.collider : a.collider;
            current_.push_back({lo->serial(), hi->serial(), lo, hi});
        }
    }
    std::sort(current_.begin(), current_.end());
    // After the swap overlaps_ holds this step's pairs and current_ the previous ones. If (3, 7)
    // was there before and only (3, 9) is now, 3 and 7 get an exit, 3 and 9 an enter.
    std::swap(overlaps_, current_);
    const std::vector<Pair>& now = overlaps_;
    const std::vector<Pair>& before = current_;
    auto send = [](const Pair& p, Kind kind) {
        Collider3D& ca = *p.ca;
        Collider3D& cb = *p.cb;
        // A shape or object on its way out no longer meets anything (a pick-up taken by one figure
        // is not taken again by the other in the same step); it only leaves.
        // A lasting pair sends nothing in 3D (there is no stay callback).
        if (kind == Kind::Stay) return;
        if (kind != Kind::Exit && (ca.isDestroyed() || cb.isDestroyed())) return;
        SendTo(ca.gameObject(), kind, cb);
        SendTo(cb.gameObject(), kind, ca);
    };
    trigger::Diff(before, now, send);
}

void Rigidbody3D::Awake() {
    physics_ = &scene().physics3D();
    physics_->Register(this);
    gameObject().body3D_ = this;
}

void Rigidbody3D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
    physics_ = nullptr;
    // Another body on the same object may have taken the slot since, and must keep it.
    if (gameObject().body3D_ == this) gameObject().body3D_ = nullptr;
}

Rigidbody3D::~Rigidbody3D() {
    if (physics_) physics_->Unregister(this);
}

Collider3D::~Collider3D() {
    if (physics_) physics_->Unregister(this);
}

void Collider3D::Awake() { scene().physics3D().Register(this); }

void Collider3D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

Rigidbody3D* Collider3D::attachedRigidbody() const { return gameObject().body3D(); }

Collider3D::Shape BoxCollider3D::WorldShape() const {
    const Transform& t = transform();
    const Vector3 s = t.lossyScale();
    Shape out;
    out.rotation = t.rotation();
    out.center = t.position() + out.rotation * center.Scaled(s);
    // A mirrored scale would make the extents negative and break the clamp in SphereBox: size 2 at
    // scale -3 gives 6 * 0.5 = 3.
    out.halfExtents = Abs(size.Scaled(s)) * 0.5f;
    return out;
}

Collider3D::Shape SphereCollider3D::WorldShape() const {
    const Transform& t = transform();
    const Vector3 s = t.lossyScale();
    Shape out;
    out.sphere = true;
    out.rotation = t.rotation();
    out.center = t.position() + out.rotation * center.Scaled(s);
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
    // -3, 2) becomes 1.5.
    out.radius = radius * MaxAbs(s);
    out.halfExtents = {out.radius, out.radius, out.radius};
    return out;
}

}  // namespace engine
