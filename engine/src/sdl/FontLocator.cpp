/*
 * Chooses the font files for text: four regular and four bold main faces, then a list of further
 * fonts to fall back on. Locate settles the main faces first, from a configured file, fontconfig,
 * the search list or the fallback list in that order, and adds fallbacks only if that succeeded.
 * The regular and bold fallback lists grow in step, so one index means the same font in both, and
 * an empty bold path means there is no bold file. SDL_ttf has to be running beforehand, or no file
 * counts as usable.
 */
#include "FontLocator.h"

#include <SDL2/SDL_ttf.h>

#include <sys/stat.h>

#include <algorithm>

#if TWINFALL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace engine {

namespace {

// stat follows symbolic links, so a link to a regular file passes, while a directory or a dangling
// link does not.
bool Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// The bold file that distributions ship beside the regular one: "…-Regular.ttc" beside
/// "…-Bold.ttc", or "DejaVuSans.ttf" beside "DejaVuSans-Bold.ttf".
std::string BoldSibling(const std::string& regular) {
    std::string bold = regular;
    if (const auto at = regular.rfind("Regular"); at != std::string::npos) {
        bold.replace(at, 7, "Bold");
    } else if (const auto dot = regular.rfind('.'); dot != std::string::npos && dot > regular.rfind('/') + 1) {
        // Reached only when the last dot lies past the first character of the file name, so a dot
        // in a directory name or at the start of a hidden file is not taken for an extension.
        // Without a slash, npos + 1 wraps to 0 and the test still holds.
        bold.insert(dot, "-Bold");
    } else {
        return {};
    }
    return Exists(bold) ? bold : std::string();
}

// Compares paths alone, so a second face of the same collection file counts as already listed.
bool Listed(const LocatedFonts& out, const std::string& path) {
    if (path == out.regular[0].path) return true;
    for (const FontFile& f : out.fallback) {
        if (f.path == path) return true;
    }
    return false;
}

}  // namespace

/// fontconfig's configuration, loaded once for both questions (some ten milliseconds each time) and
/// destroyed at the end, so no global state is left behind.
struct FontLocator::Fontconfig {
#if TWINFALL_HAVE_FONTCONFIG
    FcConfig* config = nullptr;
    // Set before the load, so a failed load is not repeated and later callers get the same null.
    bool tried = false;
    FcConfig* Get() {
        if (!tried) {
            tried = true;
            config = FcInitLoadConfigAndFonts();
        }
        return config;
    }
    ~Fontconfig() {
        if (config) FcConfigDestroy(config);
    }
#endif
};

// The order is the preference, as FromList stops at the first file that opens.
std::vector<std::string> FontSettings::DefaultCjkSearchList() {
    return {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",    // Debian, Ubuntu
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",         // Arch
        "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",  // Fedora
        "/usr/share/fonts/opentype/noto-cjk/NotoSansCJK-Regular.ttc",
        "/usr/local/share/fonts/NotoSansCJK-Regular.ttc",
        "/system/fonts/NotoSansCJK-Regular.ttc",  // Android
    };
}

std::vector<std::string> FontSettings::DefaultFallbackList() {
    return {
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",  // Debian's fonts-noto-core
        "/usr/share/fonts/noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/google-noto/NotoSans-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    };
}

// Opens the very face asked for, which also rules out damaged files and an index past the end of a
// collection. The size of 16 serves only this trial, and the font is closed again before
// returning.
bool FontLocator::Usable(const FontFile& file) {
    // The caller has started SDL_ttf.
    if (!Exists(file.path) || TTF_WasInit() == 0) return false;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 16, file.index);
    const bool usable = font != nullptr && TTF_FontFaces(font) > 0;
    if (font) TTF_CloseFont(font);
    return usable;
}

// Succeeds only if all four regular families are found and the first of them opens; bold faces are
// optional. On failure some slots of `out` may already be filled, so the caller has to reset it.
bool FontLocator::FromFontconfig(LocatedFonts& out, Fontconfig& fontconfig) {
#if TWINFALL_HAVE_FONTCONFIG
    FcConfig* config = fontconfig.Get();
    if (!config) return false;
    static constexpr const char* kFamilies[4] = {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",
                                                 "Noto Sans CJK TC"};
    // Writes `file` only when family, style and path all fit, and leaves it untouched otherwise.
    const auto match = [&](const char* family, const char* style, FontFile& file) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, pattern, &result);
        bool ok = false;
        if (found) {
            // fontconfig always answers with something; only the family asked for will do.
            bool familyMatches = false;
            FcChar8* name = nullptr;
            // A font can carry several family names, for instance in different languages, so each
            // one is compared.
            for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
                if (std::string(reinterpret_cast<char*>(name)) == family) familyMatches = true;
            }
            FcChar8* foundStyle = nullptr;
            const bool styleMatches = FcPatternGetString(found, FC_STYLE, 0, &foundStyle) == FcResultMatch &&
                                      std::string(reinterpret_cast<char*>(foundStyle)).find(style) != std::string::npos;
            FcChar8* path = nullptr;
            int index = 0;
            if (familyMatches && styleMatches && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
                FcPatternGetInteger(found, FC_INDEX, 0, &index);
                // The path string belongs to `found`, so it is copied out before that pattern is
                // destroyed.
                file = {reinterpret_cast<char*>(path), index};
                ok = true;
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pattern);
        return ok;
    };
    bool all = true;
    for (int f = 0; f < 4; ++f) {
        // After the first missing regular face, && skips the remaining regular lookups, as the
        // answer is already false. The bold lookup runs regardless.
        all = all && match(kFamilies[f], "Regular", out.regular[static_cast<size_t>(f)]);
        out.haveBold[static_cast<size_t>(f)] = match(kFamilies[f], "Bold", out.bold[static_cast<size_t>(f)]);
    }
    return all && Usable(out.regular[0]);
#else
    (void)out;
    (void)fontconfig;
    return false;
#endif
}

void FontLocator::FallbackFromFontconfig(LocatedFonts& out, Fontconfig& fontconfig) {
#if TWINFALL_HAVE_FONTCONFIG
    FcConfig* config = fontconfig.Get();
    if (!config) return;
    // The families fontconfig would fall back to after Noto Sans CJK, best first; each is then
    // taken in its regular and bold styles.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Sans CJK JP"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::vector<std::string> families;
    // FcTrue trims fonts that add no characters beyond those sorted before them. The returned set
    // is owned here and must be destroyed.
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont && families.size() < 4; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
            const std::string name(reinterpret_cast<char*>(family));
            // rfind from position 0 is a prefix test, so regional variants such as "Noto Sans CJK
            // KR" are skipped as well.
            if (name.rfind("Noto Sans CJK", 0) == 0 || name.rfind("Noto Sans Mono CJK", 0) == 0) continue;
            // Sans-serif text faces only: no fixed-width, serif or mathematical families.
            int spacing = FC_PROPORTIONAL;
            // A font that states no spacing leaves the variable as it was, and so counts as
            // proportional.
            FcPatternGetInteger(sorted->fonts[i], FC_SPACING, 0, &spacing);
            if (spacing != FC_PROPORTIONAL || name.find(" Serif") != std::string::npos ||
                name.find("Math") != std::string::npos) {
                continue;
            }
            // The sorted set can hold several styles of one family. A linear search drops the
            // repeats and keeps the best-first order, which a sorted container would lose.
            if (std::find(families.begin(), families.end(), name) == families.end()) families.push_back(name);
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    // Finds one upright face of a family near the given weight, or returns an empty path if
    // fontconfig answers with something else.
    const auto file = [&](const std::string& family, int weight) -> FontFile {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(p, FC_WEIGHT, weight);
        FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult r = FcResultNoMatch;
        FontFile out;
        if (FcPattern* found = FcFontMatch(config, p, &r)) {
            FcChar8* name = nullptr;
            FcChar8* path = nullptr;
            int foundWeight = 0;
            int index = 0;
            // The weight need not match exactly, only fall on the same side of bold: a medium face
            // will do for regular, but a regular face offered for bold is refused.
            if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch &&
                family == reinterpret_cast<char*>(name) && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch &&
                FcPatternGetInteger(found, FC_WEIGHT, 0, &foundWeight) == FcResultMatch &&
                (foundWeight >= FC_WEIGHT_BOLD) == (weight >= FC_WEIGHT_BOLD)) {
                FcPatternGetInteger(found, FC_INDEX, 0, &index);
                out = {reinterpret_cast<char*>(path), index};
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(p);
        return out;
    };
    for (const std::string& family : families) {
        const FontFile regular = file(family, FC_WEIGHT_REGULAR);
        // The cheap checks come first, so a font is opened only if it was found and is new to the
        // list.
        if (regular.path.empty() || Listed(out, regular.path) || !Usable(regular)) continue;
        out.fallback.push_back(regular);
        // Pushed even when the path is empty, to keep both lists the same length.
        out.fallbackBold.push_back(file(family, FC_WEIGHT_BOLD));
    }
#else
    (void)out;
    (void)fontconfig;
#endif
}

// Adds every usable file, not just the first. Listed sees the entries added so far, so a path that
// repeats, or that fontconfig already gave, goes in once.
void FontLocator::FallbackFromList(const std::vector<std::string>& list, LocatedFonts& out) {
    for (const std::string& path : list) {
        if (Listed(out, path) || !Usable({path, 0})) continue;
        out.fallback.push_back({path, 0});
        const std::string bold = BoldSibling(path);
        out.fallbackBold.push_back({bold, 0});
    }
}

bool FontLocator::FromList(const std::vector<std::string>& list, LocatedFonts& out) {
    for (const std::string& path : list) {
        if (!Usable({path, 0})) continue;
        const std::string bold = BoldSibling(path);
        for (size_t f = 0; f < 4; ++f) {
            // The four slots take faces 0 to 3 of one collection file, the slots that
            // FromFontconfig fills with the JP, KR, SC and TC families. Only face 0 has been
            // opened at this point.
            out.regular[f] = {path, static_cast<long>(f)};
            out.bold[f] = {bold, static_cast<long>(f)};
            out.haveBold[f] = !bold.empty();
        }
        out.source = path;
        return true;
    }
    return false;
}

LocatedFonts FontLocator::Locate(const FontSettings& settings) {
    // Lives for this call, so the main search and the fallback search share one loaded
    // configuration.
    Fontconfig fontconfig;
    LocatedFonts out = Main(settings, fontconfig);
    if (!out.found) return out;
    // A configured font file turns off fontconfig's fallbacks, but the listed ones are still
    // added.
    if (settings.useFontconfig && settings.fontFile.empty()) FallbackFromFontconfig(out, fontconfig);
    FallbackFromList(settings.fallbackList, out);
    return out;
}

LocatedFonts FontLocator::Main(const FontSettings& settings, Fontconfig& fontconfig) {
    LocatedFonts out;
    if (!settings.fontFile.empty()) {
        const FontFile file{settings.fontFile, 0};
        // An unusable configured file ends the search; no other source is tried in its place.
        if (!Usable(file)) return out;
        out.regular.fill(file);
        out.found = true;
        // Whether it has CJK glyphs is the owner's business; trust it.
        out.coversCjk = true;
        out.source = settings.fontFile;
        return out;
    }
    if (settings.useFontconfig && FromFontconfig(out, fontconfig)) {
        out.found = out.coversCjk = true;
        out.source = "fontconfig: " + out.regular[0].path;
        return out;
    }
    // Clears slots that a failed fontconfig search may have filled, so faces from two sources are
    // never mixed.
    out = {};
    if (FromList(settings.searchList, out)) {
        out.found = out.coversCjk = true;
        return out;
    }
    out = {};
    // The last resort: one font without a promise of CJK glyphs fills all four slots. Locate does
    // not add it again as a fallback, because Listed checks the first regular slot.
    for (const std::string& path : settings.fallbackList) {
        if (!Usable({path, 0})) continue;
        out.regular.fill({path, 0});
        const std::string bold = BoldSibling(path);
        out.bold.fill({bold, 0});
        out.haveBold.fill(!bold.empty());
        out.found = true;
        out.coversCjk = false;
        out.source = path;
        return out;
    }
    return out;
}

}  // namespace engine
