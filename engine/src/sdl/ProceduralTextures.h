#pragma once
// The textures a Material can name, made from code: the repository holds no image files.
// Pixels are white-based so the material colour tints them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct Pixels {
    int width = 0;
    int height = 0;
    /// ARGB, row by row from the top.
    std::vector<uint32_t> argb;
    bool empty() const { return argb.empty(); }
};

class ProceduralTextures {
public:
    /// "checker", "stripes", "dots", "stars", "noise", "bricks"; empty pixels for any other name.
    static Pixels Make(std::string_view name);
    /// A white disc in a square of `size` pixels: its edge (half coverage) lies kDiscPadding
    /// pixels inside the square's sides and fades out over 1.5 pixels.
    static Pixels Disc(int size);
    static constexpr int kDiscPadding = 2;
};

}  // namespace engine
