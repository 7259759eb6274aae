#pragma once
// The icons a UI Image can name, as filled outlines in a unit square (0..1, y up) and the
// heart and star outlines that meshes and icons share.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

using Outline2D = std::vector<Vector2>;

/// An icon's outlines with their triangles, made once.
struct Icon {
    std::vector<Outline2D> outlines;
    std::vector<std::vector<int>> triangles;
    bool empty() const { return outlines.empty(); }
};

class IconShapes {
public:
    /// The named icon, triangulated; empty for an unknown name. Kept for the process.
    static const Icon& Get(std::string_view name);
    /// "play", "pause", "close", "plus", "minus", "check", "heart", "star", "back", "menu";
    /// nothing for any other name.
    static std::vector<Outline2D> Find(std::string_view name);
    /// A heart filling the unit square centred on the origin (-0.5..0.5), counter-clockwise.
    static Outline2D Heart(int points = 48);
    /// A five-pointed star in the unit square centred on the origin, counter-clockwise.
    static Outline2D Star(float innerRatio = 0.45f);
};

}  // namespace engine
