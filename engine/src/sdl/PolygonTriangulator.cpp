/*
 * Cuts a simple outline into triangles by clipping ears: it finds a convex corner with no other
 * corner in its triangle, emits that triangle, removes the corner and starts again until three are
 * left. The result is a flat list of indices into the given points, three to a triangle. Outlines
 * of either direction are accepted, because the ring of indices is first set up counter-clockwise,
 * which the corner and inside tests depend on.
 */
#include "PolygonTriangulator.h"

#include <cmath>

namespace engine {

namespace {

// Twice the signed area of a, b, c: positive for a left turn with y up, zero when they lie on one
// line.
float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Holds for counter-clockwise triangles only; points on an edge count as inside.
bool Inside(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

float PolygonTriangulator::SignedArea2(const std::vector<Vector2>& points) {
    float area = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % n];
        // Sums to twice the area, positive for counter-clockwise outlines: the unit square gives
        // 2.
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

bool PolygonTriangulator::IsConvex(const std::vector<Vector2>& points) {
    const size_t n = points.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const float c = Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        // Nearly straight corners have no say in the direction; if all are such, the sign stays 0
        // and the outline is not convex.
        if (std::abs(c) < 1e-9f) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

std::vector<int> PolygonTriangulator::Triangulate(const std::vector<Vector2>& points) {
    std::vector<int> out;
    std::vector<int> ring;
    Triangulate(points, out, ring);
    return out;
}

void PolygonTriangulator::Triangulate(const std::vector<Vector2>& points, std::vector<int>& out,
                                      std::vector<int>& ring) {
    // Cleared before the checks, so too few points or no area give an empty list and not the
    // previous shape's.
    out.clear();
    const int n = static_cast<int>(points.size());
    const float area = SignedArea2(points);
    if (n < 3 || std::abs(area) < 1e-12f) return;
    ring.resize(static_cast<size_t>(n));
    // A clockwise outline is walked backwards, four points as 3, 2, 1, 0, so its triangles come
    // out counter-clockwise too.
    for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = area > 0 ? i : n - 1 - i;
    const auto at = [&](int ringIndex) { return points[static_cast<size_t>(ring[static_cast<size_t>(ringIndex)])]; };
    // n corners give n - 2 triangles: 48 points make 46, or 138 indices.
    out.reserve(static_cast<size_t>(3 * (n - 2)));
    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        bool clipped = false;
        for (int i = 0; i < m && !clipped; ++i) {
            const int ip = (i + m - 1) % m;
            const int in = (i + 1) % m;
            const Vector2 a = at(ip), b = at(i), c = at(in);
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                if (j == ip || j == i || j == in) continue;
                const Vector2 p = at(j);
                // A vertex shared by position (a pinched outline) does not block the ear.
                if ((p.x == a.x && p.y == a.y) || (p.x == c.x && p.y == c.y)) continue;
                // A corner lying on the triangle's edge blocks the ear too, since Inside counts
                // edges.
                empty = !Inside(p, a, b, c);
            }
            if (!empty) continue;
            out.insert(out.end(),
                       {ring[static_cast<size_t>(ip)], ring[static_cast<size_t>(i)], ring[static_cast<size_t>(in)]});
            // Taking out one corner keeps the others in order, so the ring is still
            // counter-clockwise for the next search.
            ring.erase(ring.begin() + i);
            clipped = true;
        }
        if (!clipped) {
            // Crossing or degenerate outlines have no ear left: close them as a fan rather than drop them.
            for (int i = 1; i + 1 < m; ++i) {
                out.insert(out.end(), {ring[0], ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i + 1)]});
            }
            return;
        }
    }
    // The last three corners are the final triangle and need no test.
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
}

}  // namespace engine
