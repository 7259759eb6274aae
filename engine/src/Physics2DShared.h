#pragma once
// What the files of the 2D world share (engine-internal): a gliding body's shapes, an area in the
// sweep, and the small conversions and tests they all use.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/FloatMath.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"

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
    size_t hits = 0;  // colliders marked as meeting it in this step
    size_t at = 0;    // where its next pair goes in the list of pairs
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

namespace physics2d {

inline b2Vec2 V(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V(b2Vec2 v) { return {v.x, v.y}; }

/// GameObject::activeInHierarchy without a call for an object with no parent.
inline bool Shown(const GameObject& o) {
    if (!o.activeSelf()) return false;
    const Transform* parent = o.transform().parent();
    return !parent || parent->gameObject().activeInHierarchy();
}

/// Zeroes the components of a velocity (Vector2 or b2Vec2) along the axes `constraints` freeze.
template <class V>
inline void ZeroFrozen(V& v, unsigned constraints) {
    if (constraints & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
    if (constraints & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
}

/// Puts a position back to `held` along the axes `constraints` freeze.
template <class V>
inline void HoldFrozen(V& p, Vector2 held, unsigned constraints) {
    if (constraints & RigidbodyConstraints2D::FreezePositionX) p.x = held.x;
    if (constraints & RigidbodyConstraints2D::FreezePositionY) p.y = held.y;
}

/// No turn at all: what ZAngleDeg reads as 0 without working it out.
inline bool Unturned(const Transform& t) {
    const Quaternion q = t.rotation();
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w > 0.0f;
}

inline float ZAngleDeg(const Transform& t) {
    const Quaternion q = t.rotation();
    if (q.x == 0.0f && q.y == 0.0f) return 2.0f * fmath::Atan2(q.z, q.w) * kRad2Deg;
    return t.eulerAngles().z;
}

/// Box2D's rule for which shape of a pair comes first: a polygon before a circle.
inline bool TouchesShape(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    if (a.GetType() == b2Shape::e_circle && b.GetType() != b2Shape::e_circle) return b2TestOverlap(&b, 0, &a, 0, xb, xa);
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

inline b2Transform UnturnedAt(Vector2 p) {
    b2Transform xf;
    xf.p = {p.x, p.y};
    xf.q.SetIdentity();
    return xf;
}

/// Where a gliding body's shapes stand: at its origin, turned by its turn unless nothing of it turns.
inline b2Transform PlacedAt(Vector2 p, bool turned, float sine, float cosine) {
    b2Transform xf = UnturnedAt(p);
    if (turned) {
        xf.q.s = sine;
        xf.q.c = cosine;
    }
    return xf;
}

// Shapes whose boxes are further apart than this cannot touch. Box2D counts shapes closer than
// 10 b2_epsilon as touching, and finds the pair through boxes grown by b2_aabbExtension.
inline constexpr float kBoxSlack = 1e-3f;

/// Two unturned boxes with a skin of b2_polygonRadius each, given by their cores: 1 where they
/// touch by far more than any rounding of Box2D's distance query, 0 where they are as clearly
/// apart, -1 near the edge of touching, where only the query itself can tell.
inline int BoxesTouch(float alx, float aly, float aux, float auy, float blx, float bly, float bux, float buy) {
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

}  // namespace physics2d

}  // namespace engine
