#include "TextRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "FontLocator.h"
#include "TextLayout.h"
#include "engine/Log.h"

#if TWINFALL_MAP_FONTS
// SDL_ttf hands FreeType every face as a stream it reads through a callback, and FreeType then
// keeps a copy of each part it reads at once: for a CJK face about a megabyte of subroutines,
// and HarfBuzz copies the layout tables on top. Opened from memory, both point into it instead.
// So a font file is mapped (read-only) and SDL_ttf opens it through a stream over the mapping;
// FT_Open_Face, which SDL_ttf calls, is wrapped here, and a stream over a mapping being opened
// becomes a face in that memory. Any other call passes through unchanged. Once the face is open,
// the pages its opening read are dropped from the process: they stay in the system's file cache
// and come back when a glyph needs them.
#include <dlfcn.h>
#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>
#include FT_FREETYPE_H

namespace {

/// A font file mapped into memory, and the stream SDL_ttf is opening it through.
struct MappedFont {
    const void* stream = nullptr;
    const unsigned char* base = nullptr;
    size_t size = 0;
};
std::mutex mappedMutex;
std::vector<MappedFont> mappedOpening;

}  // namespace

extern "C" FT_Error FT_Open_Face(FT_Library library, const FT_Open_Args* args, FT_Long index, FT_Face* face) {
    using OpenFace = FT_Error (*)(FT_Library, const FT_Open_Args*, FT_Long, FT_Face*);
    static const auto next = reinterpret_cast<OpenFace>(dlsym(RTLD_NEXT, "FT_Open_Face"));
    if (!next) return FT_Err_Cannot_Open_Resource;
    if (args && (args->flags & FT_OPEN_STREAM) && args->stream) {
        MappedFont found;
        {
            const std::lock_guard lock(mappedMutex);
            for (const MappedFont& m : mappedOpening) {
                if (m.stream == args->stream->descriptor.pointer) found = m;
            }
        }
        const FT_Stream stream = args->stream;
        if (found.base && stream->pos <= found.size && stream->size <= found.size - stream->pos) {
            FT_Open_Args memory{};
            memory.flags = FT_OPEN_MEMORY;
            memory.memory_base = found.base + stream->pos;
            memory.memory_size = static_cast<FT_Long>(stream->size);
            return next(library, &memory, index, face);
        }
    }
    return next(library, args, index, face);
}
#endif

namespace engine {

namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int Width(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    const std::string copy(text);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// Heights above the baseline (pixels) where strokes cross a glyph: narrow scripts at half the
/// x-height, wide ones through the middle of their own ink.
float StrikeHeight(TTF_Font* font, char32_t c) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TextLayout::IsWide(c) && TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0 &&
        maxy > miny) {
        return (static_cast<float>(miny) + static_cast<float>(maxy)) * 0.5f;
    }
    if (TTF_GlyphMetrics32(font, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0 && maxy > 0) {
        return static_cast<float>(maxy) * 0.5f;
    }
    return static_cast<float>(TTF_FontAscent(font)) * 0.3f;
}

/// Keeps the larger coverage of two layers; every pixel of a label has the label's colour.
void MergeCoverage(const SDL_Surface* line, SDL_Surface* out, int x, int y, uint32_t rgb) {
    for (int row = 0; row < line->h; ++row) {
        const int oy = y + row;
        if (oy < 0 || oy >= out->h) continue;
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(line->pixels) + row * line->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + oy * out->pitch);
        for (int col = 0; col < line->w; ++col) {
            const int ox = x + col;
            if (ox < 0 || ox >= out->w) continue;
            const uint32_t a = std::max(src[col] >> 24, dst[ox] >> 24);
            dst[ox] = (a << 24) | rgb;
        }
    }
}

void FillOpaque(SDL_Surface* out, int x0, int y0, int x1, int y1, uint32_t rgb) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, out->w);
    y1 = std::min(y1, out->h);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = x0; x < x1; ++x) row[x] = 0xFF000000u | rgb;
    }
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

TextRenderer::TextRenderer(FontSettings settings) : face_(settings.face) {
    if (TTF_Init() != 0) {
        error_ = std::string("the text library could not start: ") + TTF_GetError();
        return;
    }
    started_ = true;
    Locate(settings);
    // The face of the settings opens now, so the first frame does not wait for it (this may run
    // beside the window being made); the others, a few megabytes each in FreeType, only when a
    // label first needs them (kana, Hangul, another language chosen).
    if (ok()) Font(face_, false, 24);
}

TextRenderer::~TextRenderer() {
    ClearCache();
    for (Opened* group : {openRegular_, openBold_}) {
        for (int f = 0; f < 4; ++f) Close(group[f]);
    }
    for (auto* group : {&openFallback_, &openFallbackBold_}) {
        for (Opened& o : *group) Close(o);
        group->clear();
    }
    if (started_) TTF_Quit();
}

void TextRenderer::Open(const FontFile& file, int pixelSize, Opened& opened) {
    opened.size = pixelSize;
#if TWINFALL_MAP_FONTS
    const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    void* mapped = MAP_FAILED;
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX) {
        mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    if (fd >= 0) close(fd);
    if (mapped != MAP_FAILED) {
        const auto size = static_cast<size_t>(st.st_size);
        SDL_RWops* stream = SDL_RWFromConstMem(mapped, static_cast<int>(size));
        if (stream) {
            {
                const std::lock_guard lock(mappedMutex);
                mappedOpening.push_back({stream, static_cast<const unsigned char*>(mapped), size});
            }
            opened.font = TTF_OpenFontIndexRW(stream, 1, pixelSize, file.index);
            const std::lock_guard lock(mappedMutex);
            std::erase_if(mappedOpening, [stream](const MappedFont& m) { return m.stream == stream; });
        }
        if (opened.font) {
            opened.mapped = mapped;
            opened.mappedSize = size;
            return;
        }
        munmap(mapped, size);
    }
#endif
    opened.font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
}

void TextRenderer::DropPages(const Opened& opened) {
#if TWINFALL_MAP_FONTS
    // The mapping is read-only and private: dropped pages are read again from the file cache.
    if (opened.mapped) madvise(const_cast<void*>(opened.mapped), opened.mappedSize, MADV_DONTNEED);
#else
    (void)opened;
#endif
}

void TextRenderer::DropFontPages() {
    for (const Opened* group : {openRegular_, openBold_}) {
        for (int f = 0; f < 4; ++f) DropPages(group[f]);
    }
    for (const auto* group : {&openFallback_, &openFallbackBold_}) {
        for (const Opened& o : *group) DropPages(o);
    }
}

void TextRenderer::Close(Opened& opened) {
    if (opened.font) TTF_CloseFont(opened.font);
#if TWINFALL_MAP_FONTS
    if (opened.mapped) munmap(const_cast<void*>(opened.mapped), opened.mappedSize);
#endif
    opened = {};
}

void TextRenderer::Locate(const FontSettings& settings) {
    const LocatedFonts found = FontLocator::Locate(settings);
    if (!found.found) {
        if (!settings.fontFile.empty()) {
            error_ = "the font file '" + settings.fontFile +
                     "' cannot be opened; use another one, or install the Debian packages fonts-noto-cjk "
                     "fonts-dejavu-core";
        } else {
            error_ =
                "no usable font: neither Noto Sans CJK nor DejaVu Sans was found. Install the Debian "
                "packages fonts-noto-cjk fonts-dejavu-core (apt-get install fonts-noto-cjk fonts-dejavu-core)";
        }
        return;
    }
    for (size_t f = 0; f < 4; ++f) {
        regular_[f] = found.regular[f];
        bold_[f] = found.bold[f];
        haveBold_[f] = found.haveBold[f];
    }
    fallback_ = found.fallback;
    fallbackBold_ = found.fallbackBold;
    openFallback_.assign(fallback_.size(), {});
    openFallbackBold_.assign(fallback_.size(), {});
    coversCjk_ = found.coversCjk;
    if (!coversCjk_) {
        Log::Info("Noto Sans CJK not found; using " + found.source +
                  ": Chinese, Japanese and Korean text shows as boxes (Debian package fonts-noto-cjk)");
    }
    std::string chain;
    for (const FontFile& f : fallback_) chain += (chain.empty() ? "" : ", ") + f.path;
    Log::Debug("Fonts from " + found.source + "; missing characters from " + (chain.empty() ? "nowhere" : chain));
}

void TextRenderer::SetFace(FontFace face) { face_ = face; }

FontFace TextRenderer::FaceFor(std::string_view text) const {
    bool hangul = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = TextLayout::Next(text, pos);
        if (TextLayout::IsKana(c)) return FontFace::Japanese;
        hangul = hangul || TextLayout::IsHangul(c);
    }
    return hangul ? FontFace::Korean : face_;
}

TTF_Font* TextRenderer::Font(FontFace face, bool bold, int pixelSize) {
    if (!ok()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    const size_t f = static_cast<size_t>(face);
    // One open font per face and weight, resized as labels ask: opening a face of the collection
    // costs milliseconds, changing its size almost nothing.
    Opened& opened = bold ? openBold_[f] : openRegular_[f];
    if (!opened.font) {
        const bool realBold = bold && haveBold_[f];
        const FontFile& file = realBold ? bold_[f] : regular_[f];
        Open(file, pixelSize, opened);
        if (!opened.font) {
            Log::Error("Cannot open the font " + file.path + ": " + TTF_GetError());
            opened = {};
            return nullptr;
        }
        DropPages(opened);  // those its opening read
        if (bold && !realBold) TTF_SetFontStyle(opened.font, TTF_STYLE_BOLD);
    }
    if (opened.size != pixelSize && TTF_SetFontSize(opened.font, pixelSize) == 0) opened.size = pixelSize;
    return opened.font;
}

const std::vector<TTF_Font*>& TextRenderer::Chain(FontFace face, bool bold, int pixelSize, std::string_view plain) {
    chain_.clear();
    chain_.push_back(Font(face, bold, pixelSize));
    if (!chain_[0]) return chain_;
    // The fallback faces open the first time a label has a character the main face lacks: most
    // languages never need them.
    bool needed = false;
    for (size_t pos = 0; pos < plain.size() && !needed;) {
        const char32_t c = TextLayout::Next(plain, pos);
        needed = c != '\n' && !TextLayout::IsCombining(c) && TTF_GlyphIsProvided32(chain_[0], c) == 0;
    }
    if (!needed) return chain_;
    pixelSize = std::clamp(pixelSize, 4, 512);
    for (size_t i = 0; i < fallback_.size(); ++i) {
        const bool realBold = bold && i < fallbackBold_.size() && !fallbackBold_[i].path.empty();
        Opened& opened = (bold ? openFallbackBold_ : openFallback_)[i];
        if (!opened.font && opened.size >= 0) {
            const FontFile& file = realBold ? fallbackBold_[i] : fallback_[i];
            Open(file, pixelSize, opened);
            if (!opened.font) {
                Log::Error("Cannot open the font " + file.path + ": " + TTF_GetError());
                opened = {};
                opened.size = -1;  // not tried again
            } else {
                DropPages(opened);
                if (bold && !realBold) TTF_SetFontStyle(opened.font, TTF_STYLE_BOLD);
            }
        }
        if (opened.font && opened.size != pixelSize && TTF_SetFontSize(opened.font, pixelSize) == 0) {
            opened.size = pixelSize;
        }
        chain_.push_back(opened.font);
    }
    return chain_;
}

std::vector<TextRenderer::Run> TextRenderer::Runs(std::string_view line, const std::vector<TTF_Font*>& chain) const {
    struct Char {
        size_t begin, end;
        char32_t c;
        int font;
    };
    const auto has = [&](size_t font, char32_t c) {
        return font < chain.size() && chain[font] && TTF_GlyphIsProvided32(chain[font], c) != 0;
    };
    std::vector<Char> chars;
    for (size_t pos = 0; pos < line.size();) {
        const size_t begin = pos;
        const char32_t c = TextLayout::Next(line, pos);
        int font = 0;
        if (TextLayout::IsCombining(c) && !chars.empty()) {
            font = chars.back().font;  // a mark stays with its base
        } else if (!has(0, c)) {
            for (size_t f = 1; f < chain.size(); ++f) {
                if (has(f, c)) {
                    font = static_cast<int>(f);
                    break;
                }
            }
        }
        chars.push_back({begin, pos, c, font});
    }
    // A word that needs a fallback face is drawn whole in the first fallback face that has all of
    // it, so that its letters come from one design.
    for (size_t w = 0; w < chars.size();) {
        if (chars[w].c == ' ') {
            ++w;
            continue;
        }
        size_t end = w;
        bool needs = false;
        for (; end < chars.size() && chars[end].c != ' '; ++end) needs = needs || chars[end].font != 0;
        if (needs) {
            for (size_t f = 1; f < chain.size(); ++f) {
                bool all = true;
                for (size_t i = w; i < end && all; ++i) all = TextLayout::IsCombining(chars[i].c) || has(f, chars[i].c);
                if (!all) continue;
                for (size_t i = w; i < end; ++i) chars[i].font = static_cast<int>(f);
                break;
            }
        }
        w = end;
    }
    std::vector<Run> runs;
    for (const Char& ch : chars) {
        if (!runs.empty() && runs.back().font == ch.font) {
            runs.back().end = ch.end;
        } else {
            runs.push_back({ch.begin, ch.end, ch.font});
        }
    }
    return runs;
}

int TextRenderer::ChainWidth(std::string_view line, const std::vector<TTF_Font*>& chain) const {
    int width = 0;
    for (const Run& r : Runs(line, chain)) width += Width(chain[static_cast<size_t>(r.font)], line.substr(r.begin, r.end - r.begin));
    return width;
}

std::u32string TextRenderer::MissingGlyphs(std::string_view text, bool bold) {
    std::u32string missing;
    if (!ok()) return missing;
    const std::string plain = TextLayout::Parse(text).text;
    const std::vector<TTF_Font*> chain = Chain(FaceFor(text), bold, 24, plain);
    for (size_t pos = 0; pos < plain.size();) {
        const char32_t c = TextLayout::Next(plain, pos);
        if (c == '\n' || missing.find(c) != std::u32string::npos) continue;
        const bool drawn = std::any_of(chain.begin(), chain.end(),
                                       [&](TTF_Font* f) { return f && TTF_GlyphIsProvided32(f, c) != 0; });
        if (!drawn) missing += c;
    }
    return missing;
}

int TextRenderer::MeasureWidth(std::string_view text, const TextStyle& style) {
    const std::string plain = TextLayout::Parse(text).text;
    const std::vector<TTF_Font*> chain = Chain(FaceFor(text), style.bold, style.pixelSize, plain);
    return chain[0] ? ChainWidth(plain, chain) : 0;
}

SurfacePtr TextRenderer::RenderSurface(std::string_view text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    const std::vector<TTF_Font*> chain = Chain(FaceFor(text), style.bold, style.pixelSize, TextLayout::Parse(text).text);
    TTF_Font* font = chain[0];
    if (!font) return nullptr;
    const auto measure = [&](std::string_view s) { return ChainWidth(s, chain); };
    const std::vector<StruckLine> lines = TextLayout::Lines(text, style.wrapWidth, measure);

    // Each line is a row of runs, one face each, side by side on the main face's baseline.
    struct Piece {
        SurfacePtr surface;
        int x, y;
    };
    struct Drawn {
        std::vector<Run> runs;
        std::vector<int> runX;  // where each run starts
        std::vector<Piece> pieces;
        int width = 0;
    };
    const SDL_Color white{255, 255, 255, 255};
    const int baseline = TTF_FontAscent(font);
    std::vector<Drawn> rendered(lines.size());
    int width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Drawn& d = rendered[i];
        if (lines[i].text.empty()) continue;
        d.runs = Runs(lines[i].text, chain);
        int x = 0;
        for (const Run& r : d.runs) {
            TTF_Font* f = chain[static_cast<size_t>(r.font)];
            const std::string piece = lines[i].text.substr(r.begin, r.end - r.begin);
            d.runX.push_back(x);
            if (SurfacePtr surface{TTF_RenderUTF8_Blended(f, piece.c_str(), white)}) {
                const int right = x + surface->w;
                d.pieces.push_back({std::move(surface), x, baseline - TTF_FontAscent(f)});
                d.width = std::max(d.width, right);
            }
            x += Width(f, piece);
        }
        d.width = std::max(d.width, x);
        width = std::max(width, d.width);
    }
    // Pixels from the line's start to byte `at` of its text.
    const auto prefix = [&](const Drawn& d, const std::string& line, size_t at) {
        for (size_t r = 0; r < d.runs.size(); ++r) {
            if (at > d.runs[r].end) continue;
            TTF_Font* f = chain[static_cast<size_t>(d.runs[r].font)];
            return d.runX[r] + Width(f, std::string_view(line).substr(d.runs[r].begin, at - d.runs[r].begin));
        }
        return d.width;
    };
    const int lineSkip = TTF_FontLineSkip(font);
    const int height = static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(font);
    SurfacePtr out;
    if (width > 0) out.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (out) {
        const uint32_t rgb =
            (uint32_t{Channel(style.color.r)} << 16) | (uint32_t{Channel(style.color.g)} << 8) | Channel(style.color.b);
        SDL_FillRect(out.get(), nullptr, rgb);  // transparent, in the label's colour
        const int thickness = std::max(1, static_cast<int>(std::lround(style.pixelSize / 14.0)));
        for (size_t i = 0; i < lines.size(); ++i) {
            const Drawn& d = rendered[i];
            if (d.pieces.empty()) continue;
            const StruckLine& line = lines[i];
            int x = 0;
            if (style.alignment == TextAlign::Center) x = (width - d.width) / 2;
            if (style.alignment == TextAlign::Right) x = width - d.width;
            const int y = static_cast<int>(i) * lineSkip;
            for (const Piece& p : d.pieces) {
                SDL_LockSurface(p.surface.get());
                MergeCoverage(p.surface.get(), out.get(), x + p.x, y + p.y, rgb);
                SDL_UnlockSurface(p.surface.get());
            }
            // Consecutive struck clusters of one kind share one stroke, so a struck word reads as one line.
            for (size_t k = 0; k < line.clusterCount();) {
                if (!line.struck[k]) {
                    ++k;
                    continue;
                }
                const bool wide = TextLayout::IsWide(line.base[k]);
                size_t last = k;
                float lift = 0;
                while (last < line.clusterCount() && line.struck[last] && TextLayout::IsWide(line.base[last]) == wide) {
                    lift = std::max(lift, StrikeHeight(font, line.base[last]));
                    ++last;
                }
                const int x0 = x + prefix(d, line.text, line.clusterStart[k]);
                const int x1 = x + prefix(d, line.text, line.clusterStart[last]);
                const int top = y + baseline - static_cast<int>(std::lround(lift + thickness * 0.5f));
                FillOpaque(out.get(), x0, top, std::max(x1, x0 + 1), top + thickness, rgb);
                k = last;
            }
        }
    }
    return out;
}

void TextRenderer::Draw(SDL_Renderer* renderer, std::string_view text, const TextStyle& style, float x, float y,
                        float width, float height) {
    if (text.empty() || !ok() || style.color.a <= 0.0f) return;
    if (renderer != cacheRenderer_) {
        ClearCache();
        cacheRenderer_ = renderer;
    }
    const FontFace face = FaceFor(text);
    const uint32_t rgb =
        (uint32_t{Channel(style.color.r)} << 16) | (uint32_t{Channel(style.color.g)} << 8) | Channel(style.color.b);
    const CacheKeyView key{text,
                           std::clamp(style.pixelSize, 4, 512),
                           static_cast<int>(face),
                           style.bold,
                           style.wrapWidth,
                           static_cast<int>(style.alignment),
                           rgb};
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        rendered_ = true;
        Cached entry;
        if (const SurfacePtr surface = RenderSurface(text, style)) {
            entry.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
            entry.width = surface->w;
            entry.height = surface->h;
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        }
        // An entry without a texture is kept too, so a label that draws nothing is not retried every frame.
        it = cache_.emplace(CacheKey{std::string(text), key.size, key.face, key.bold, key.wrap, key.align, key.rgb},
                            std::move(entry))
                 .first;
    }
    Cached& c = it->second;
    c.lastUsed = frame_;
    if (!c.texture) return;
    SDL_SetTextureAlphaMod(c.texture.get(), Channel(style.color.a));
    float left = x;
    if (style.alignment == TextAlign::Center) left = x + (width - static_cast<float>(c.width)) * 0.5f;
    if (style.alignment == TextAlign::Right) left = x + width - static_cast<float>(c.width);
    const float top = y + (height - static_cast<float>(c.height)) * 0.5f;
    // Whole pixels keep the glyphs as sharp as they were rendered.
    const SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), c.width, c.height};
    SDL_RenderCopy(renderer, c.texture.get(), nullptr, &dst);
}

void TextRenderer::EndFrame() {
    ++frame_;
    const bool crowded = cache_.size() > 2048;
    if (frame_ % 60 != 0 && !crowded) return;
    if (rendered_) {
        // The pages of the font files that the last labels read go back to the file cache.
        rendered_ = false;
        DropFontPages();
    }
    const long keep = crowded ? 2 : kEvictFrames;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > keep) {
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextRenderer::ClearCache() { cache_.clear(); }

}  // namespace engine
