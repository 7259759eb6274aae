#pragma once
// One block of a level, as the level texts give it.

#include <cstdint>
#include <string>

namespace GameCore::Models {

struct BaseBlock {
    /// Whole degrees about the axis into the screen, around the block's centre; 0 unrotated.
    int32_t Rotation = 0;
    /// Distance from the spawn row to the block's lower edge, in tenths of a world unit.
    float X = 0.0f;
    /// Left edge as a percentage of the spawn row's reference width.
    float Y = 0.0f;
    /// Lateral size, in tenths of a world unit.
    float Width = 0.0f;
    /// Size along the travel axis, in tenths of a world unit.
    float Height = 0.0f;
    /// The block's kind ("Square", "Plus", ...); decides its template.
    std::string Type;

    bool operator==(const BaseBlock&) const = default;
};

}  // namespace GameCore::Models
