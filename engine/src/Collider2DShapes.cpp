// The shapes of the 2D colliders: box, circle, polygon and an object's editable outline.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Physics2D.h"

namespace engine {

// Absolute values keep the half size positive under a mirroring scale, while the offset keeps its
// sign and mirrors. A box flat on either axis gives false, and SyncArea then leaves the collider
// to the ordinary build.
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
    // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at scale (2,
    // -3) gives 1.5.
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
    // The offset is added before scaling, so it grows and mirrors with the points.
    for (Vector2 p : points) pts.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
    AddPolygon(pts);
}

void Outline::SetPosition(int index, Vector2 p) {
    if (index < 0) return;
    // Writing past the end grows the list: index 4 on two points makes five, with 2 and 3 left at
    // their default.
    if (static_cast<size_t>(index) >= points.size()) points.resize(static_cast<size_t>(index) + 1);
    points[static_cast<size_t>(index)] = p;
    if (attached()) {
        // The built shape is a copy of the points, so the collider must be marked for its next
        // sync to rebuild it.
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
