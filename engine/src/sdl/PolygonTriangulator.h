#pragma once
// Ear clipping for the simple polygons of outlines, icons and meshes (a few dozen points).

#include <vector>

#include "engine/Math.h"

namespace engine {

class PolygonTriangulator {
public:
    /// Triangles as index triples into `points` (either winding, not self-crossing); empty for
    /// fewer than three points or no area.
    static std::vector<int> Triangulate(const std::vector<Vector2>& points);
    /// The same into `out`, with `ring` as working space; both keep their capacity between calls.
    static void Triangulate(const std::vector<Vector2>& points, std::vector<int>& out, std::vector<int>& ring);
    /// True when the points turn one way only (a convex outline, either winding).
    static bool IsConvex(const std::vector<Vector2>& points);
    /// Twice the signed area: positive for counter-clockwise points (y up).
    static float SignedArea2(const std::vector<Vector2>& points);
};

}  // namespace engine
