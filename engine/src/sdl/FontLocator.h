#pragma once
// Finds the fonts for the four faces: an explicit file, then fontconfig, then a list of the
// places distributions install Noto Sans CJK, then a Latin and Cyrillic font as a last resort.
// Beside them it lists, in order, the faces that characters missing from the main face fall
// back to: fontconfig's fallback families where fontconfig exists, then every usable file of the
// settings' fallback list. Where there is no fontconfig (the browser), that list alone serves.

#include <array>
#include <string>
#include <vector>

#include "TextRenderer.h"

namespace engine {

struct LocatedFonts {
    std::array<FontFile, 4> regular;
    std::array<FontFile, 4> bold;
    std::array<bool, 4> haveBold{};
    /// Faces tried in order for a character the main face lacks, and their bold weights (an empty
    /// path: the regular face drawn emboldened).
    std::vector<FontFile> fallback;
    std::vector<FontFile> fallbackBold;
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
    struct Fontconfig;
    /// The main faces, without the fallback list.
    static LocatedFonts Main(const FontSettings& settings, Fontconfig& fontconfig);
    static bool FromFontconfig(LocatedFonts& out, Fontconfig& fontconfig);
    /// Appends fontconfig's fallback families for Noto Sans CJK (nothing without fontconfig).
    static void FallbackFromFontconfig(LocatedFonts& out, Fontconfig& fontconfig);
    /// Appends every usable file of `list` that is not listed yet.
    static void FallbackFromList(const std::vector<std::string>& list, LocatedFonts& out);
    static bool FromList(const std::vector<std::string>& list, LocatedFonts& out);
};

}  // namespace engine
