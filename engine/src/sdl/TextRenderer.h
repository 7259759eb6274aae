#pragma once
// Labels drawn with SDL2_ttf (HarfBuzz shaping) in Noto Sans CJK, whose four faces cover the
// scripts the game writes in but for a few letters (Turkish ğ, ş and ı among them). The face is a
// setting: the same Han character is drawn the Japanese, Korean, Simplified or Traditional way. A
// label that holds kana is always drawn with the Japanese face and one that holds Hangul with the
// Korean face, so mixed screens stay right.
//
// A character the face lacks falls back to the first face of an ordered list that has it (Noto
// Sans, DejaVu Sans: fontconfig's fallback families, then the settings' fallback files). A word
// that one fallback face covers whole is drawn in it whole, so its letters match; each run of one
// face is shaped by itself and the runs share the main face's baseline.
//
// The font has no glyph for U+0336 (combining long stroke overlay). Each one is taken out of the
// text before shaping and drawn as a stroke across the glyph before it, so struck-through labels
// work in every script. Rendered labels are cached as textures keyed by string, size, face and
// colour; entries unused for a few seconds of frames are dropped.
//
// A face opens from the font file mapped into memory where the system allows it (see
// TextRenderer.cpp): FreeType and HarfBuzz then read the face where it lies instead of keeping
// copies of its tables. Its pages are the system's file cache, shared; those the process read are
// given back after the face opens and, once a second, after new labels were rendered.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "SdlHandles.h"
#include "engine/Math.h"
#include "engine/UI.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFace { Japanese, Korean, SimplifiedChinese, TraditionalChinese };

/// Frees an SDL surface (SDL_FreeSurface).
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
/// An SDL surface that frees itself.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// A font file and the face inside it (a .ttc holds several).
struct FontFile {
    std::string path;
    long index = 0;
    bool operator==(const FontFile&) const = default;
};

/// Where fonts come from.
struct FontSettings {
    /// One font file used for every face instead of looking; empty looks on the system.
    std::string fontFile;
    /// Ask fontconfig for Noto Sans CJK before trying `searchList`.
    bool useFontconfig = true;
    /// Noto Sans CJK collections tried in order after fontconfig (faces 0 JP, 1 KR, 2 SC, 3 TC).
    std::vector<std::string> searchList = DefaultCjkSearchList();
    /// Faces, in order, for characters the main face lacks; the first usable one is also the main
    /// face when no CJK font exists (CJK labels then show boxes). A fixed list of files (the
    /// browser's) works with `useFontconfig` off.
    std::vector<std::string> fallbackList = DefaultFallbackList();
    FontFace face = FontFace::Japanese;

    static std::vector<std::string> DefaultCjkSearchList();
    static std::vector<std::string> DefaultFallbackList();
};

struct TextStyle {
    /// Pixels of the em square.
    int pixelSize = 24;
    Color color{1, 1, 1, 1};
    bool bold = false;
    TextAlign alignment = TextAlign::Center;
    /// Pixels; longer lines break at spaces or between Chinese and Japanese characters. 0 never wraps.
    int wrapWidth = 0;
};

class TextRenderer {
public:
    /// Finds the fonts and opens the regular font of the settings' face now (the other faces open
    /// when first drawn); see error() for the outcome.
    explicit TextRenderer(FontSettings settings = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// False when no usable font exists; error() then says which Debian packages to install.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    /// The regular font of a face; for diagnostics.
    const FontFile& file(FontFace face) const { return regular_[static_cast<int>(face)]; }
    /// False when only a Latin fallback font was found.
    bool coversCjk() const { return coversCjk_; }
    /// The faces characters fall back to, in the order they are tried.
    const std::vector<FontFile>& fallbackFiles() const { return fallback_; }
    /// The characters of `text` that no face draws (U+0336 is drawn as a stroke and never missing;
    /// nor are line breaks), each once, in order.
    std::u32string MissingGlyphs(std::string_view text, bool bold = false);

    void SetFace(FontFace face);
    FontFace face() const { return face_; }
    /// The face a label is drawn with: the setting, unless kana or Hangul decide.
    FontFace FaceFor(std::string_view text) const;

    /// A new ARGB surface holding the label; empty for empty text.
    SurfacePtr RenderSurface(std::string_view text, const TextStyle& style);
    /// Pixels of one line of text as it is drawn (U+0336 takes no room).
    int MeasureWidth(std::string_view text, const TextStyle& style);
    /// Draws a label inside the box (pixels, y down), aligned by the style and centred vertically.
    /// Cached textures belong to `renderer`: call ClearCache() before it is destroyed.
    void Draw(SDL_Renderer* renderer, std::string_view text, const TextStyle& style, float x, float y, float width,
              float height);
    /// Ends a frame of drawing: cached labels unused for `kEvictFrames` frames are dropped.
    void EndFrame();
    /// Drops every cached texture (their renderer is gone or was reset).
    void ClearCache();
    size_t cachedLabels() const { return cache_.size(); }

    /// Frames a cached label survives without being drawn.
    static constexpr long kEvictFrames = 300;

private:
    /// A cached label's key; the string_view form looks one up without building a string.
    template <class Chars>
    struct BasicCacheKey {
        Chars text;
        int size;
        int face;
        bool bold;
        int wrap;
        int align;
        uint32_t rgb;
    };
    using CacheKey = BasicCacheKey<std::string>;
    using CacheKeyView = BasicCacheKey<std::string_view>;
    struct CacheLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tie(a.size, a.face, a.bold, a.wrap, a.align, a.rgb) <
                       std::tie(b.size, b.face, b.bold, b.wrap, b.align, b.rgb) ||
                   (std::tie(a.size, a.face, a.bold, a.wrap, a.align, a.rgb) ==
                        std::tie(b.size, b.face, b.bold, b.wrap, b.align, b.rgb) &&
                    std::string_view(a.text) < std::string_view(b.text));
        }
    };
    struct Cached {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        long lastUsed = 0;
    };
    /// One stretch of a line drawn with one face: bytes [begin, end) of the line, `font` an index
    /// into the chain (0 the main face).
    struct Run {
        size_t begin, end;
        int font;
    };
    TTF_Font* Font(FontFace face, bool bold, int pixelSize);
    /// The main face then, when `plain` (text without U+0336) has a character the main face lacks,
    /// the fallback faces, opened at `pixelSize` (a face that cannot open is null).
    const std::vector<TTF_Font*>& Chain(FontFace face, bool bold, int pixelSize, std::string_view plain);
    std::vector<Run> Runs(std::string_view line, const std::vector<TTF_Font*>& chain) const;
    int ChainWidth(std::string_view line, const std::vector<TTF_Font*>& chain) const;
    void Locate(const FontSettings& settings);

    std::string error_;
    bool started_ = false;
    FontFile regular_[4];
    FontFile bold_[4];
    bool haveBold_[4] = {};
    bool coversCjk_ = false;
    FontFace face_ = FontFace::Japanese;
    struct Opened {
        TTF_Font* font = nullptr;
        int size = 0;
        /// The font file mapped into memory that the face reads from, when it was mapped.
        const void* mapped = nullptr;
        size_t mappedSize = 0;
    };
    /// Opens `file` at `pixelSize` into `opened` (whose font is null if it cannot).
    static void Open(const FontFile& file, int pixelSize, Opened& opened);
    static void Close(Opened& opened);
    /// Gives the pages of a mapped font file that the process holds back to the file cache.
    static void DropPages(const Opened& opened);
    void DropFontPages();
    Opened openRegular_[4];
    Opened openBold_[4];
    std::vector<FontFile> fallback_;
    std::vector<FontFile> fallbackBold_;
    std::vector<Opened> openFallback_;
    std::vector<Opened> openFallbackBold_;
    std::vector<TTF_Font*> chain_;
    std::map<CacheKey, Cached, CacheLess> cache_;
    SDL_Renderer* cacheRenderer_ = nullptr;
    long frame_ = 0;
    /// A label was rendered since the font pages were last given back.
    bool rendered_ = false;
};

}  // namespace engine
