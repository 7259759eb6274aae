#pragma once
// Finds the fonts for the four faces: an explicit file, then fontconfig, then a list of the
// places distributions install Noto Sans CJK, then a Latin and Cyrillic font as a last resort.

#include <array>
#include <string>

#include "engine/TextRenderer.h"

namespace engine {

struct LocatedFonts {
    std::array<FontFile, 4> regular;
    std::array<FontFile, 4> bold;
    std::array<bool, 4> haveBold{};
    bool found = false;
    bool coversCjk = false;
    /// Where they came from, for the log.
    std::string source;
};

class FontLocator {
public:
    static LocatedFonts Locate(const FontSettings& settings);
    /// True when FreeType can open the face.
    static bool Usable(const FontFile& file);

private:
    static bool FromFontconfig(LocatedFonts& out);
    static bool FromList(const std::vector<std::string>& list, LocatedFonts& out);
};

}  // namespace engine
