#pragma once

#include <array>
#include <string_view>

namespace twinfall {

/// The standard levels.
/// Each text is one level: a JSON array of block records with the keys "Rotation", "X", "Y", "Width",
/// "Height" and "Type" in that order, no white space, one digit after the point of every length.
class GameObjects {
public:
    GameObjects() = delete;

    /// The level texts; their order carries no meaning, since the level list shuffles them.
    static const std::array<std::string_view, 82> Items;
};

}  // namespace twinfall
