#pragma once
// The game's pictures, painted in code at the size they are drawn: the two figures with the
// angel's halo and the demon's horns, grass-topped earth, the plus and minus patterns, the swirling
// violet of the colour-change blocks, golden gems, the spray of a burst, a soft glow and the night
// sky's stars. Every painter anti-aliases its edges over about one pixel of the size it is given.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/TextureLibrary.h"

namespace twinfall {

class TexturePainter {
public:
    /// Frames of the colour-change swirl, turned a little further each.
    static constexpr int kSwirlFrames = 8;
    /// Height over width of the earth texture: four units across, twelve down, so a wall's grass is
    /// never repeated below its top.
    static constexpr float kEarthAspect = 3.0f;
    /// One copy of the earth texture across, in picture heights: four units under the game
    /// field's camera, which frames 17.8 units from the top of the picture to its bottom. The
    /// earth is painted ahead at this size, since at a large window it takes several frames.
    static constexpr float kEarthPictureHeights = 4.0f / 17.8f;
    /// One copy of the plus and minus patterns across, in picture heights: one unit of the field.
    static constexpr float kPatternPictureHeights = 1.0f / 17.8f;

    /// Every texture the game names, added to `library`.
    static void AddAll(engine::TextureLibrary& library);
    /// The names AddAll adds.
    static std::vector<std::string> Names();
    /// "swirl0" ... "swirl7".
    static std::string SwirlFrame(int index);

    static engine::TextureImage Angel(int width, int height);
    static engine::TextureImage Demon(int width, int height);
    static engine::TextureImage Halo(int width, int height);
    static engine::TextureImage Horns(int width, int height);
    static engine::TextureImage Earth(int width, int height);
    /// Rows row0 up to row1 of Earth(width, height), into `rows`.
    static void EarthRows(int width, int height, int row0, int row1, uint32_t* rows);
    static engine::TextureImage PlusPattern(int width, int height);
    static engine::TextureImage MinusPattern(int width, int height);
    static engine::TextureImage Swirl(int width, int height, float turn);
    static engine::TextureImage Gem(int width, int height);
    static engine::TextureImage RoundGem(int width, int height);
    static engine::TextureImage Burst(int width, int height);
    static engine::TextureImage Glow(int width, int height);
    static engine::TextureImage Stars(int width, int height);
};

}  // namespace twinfall
