#include "engine/RenderSystem.h"

// Design note. Everything is drawn as triangles except three cases where SDL's software
// rasteriser, which walks each triangle's whole bounding box, would be slow: axis-aligned boxes
// (the sky, panels) become filled rectangles, one per run of rows of the same gradient colour;
// circles and ellipses are a quad showing a pre-made anti-aliased disc instead of a fan of thin
// triangles; rounded panels are three rectangles and four quarter discs. Each keeps its look on
// every renderer, so screenshots and windows agree.
//
// Renderers clamp texture coordinates, so a repeating texture is drawn as pieces: the shape is cut
// along the edges of the texture's copies and each piece shows part of one copy. A piece that is an
// upright rectangle goes as two triangles that the software renderer blits as a rectangle. Textured
// outlines get the same clear-fading fringe as flat ones, in the colours of the texture at the edge.
//
// The software renderer blends a scaled or tinted copy pixel by pixel through its slowest path
// (several times the cost of a plain copy) and blends every pixel of a copy, clear or not. So there
// textures are painted at exactly the size they are drawn, an upright piece or disc is copied pixel
// for pixel as whole-pixel rectangles of its clear-free parts (sparse stars cost their stars, not
// the sky), and a steady tint is multiplied into a copy of the texture once instead of every frame.

#include <SDL2/SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CoverageMask.h"
#include "GeometryBatch.h"
#include "IconShapes.h"
#include "MeshLibrary.h"
#include "PolygonTriangulator.h"
#include "ProceduralTextures.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Platform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "engine/TextureLibrary.h"
#include "engine/UI.h"

namespace engine {

struct RenderSystem::AheadPainting {
    std::string name;
    int width = 0;
    /// Painted a few rows a frame on this thread (no threads).
    TexturePainting painting;
    /// Painted on a second thread.
    std::future<TextureImage> done;
    /// Finishes the painting now, waiting for the second thread or painting the rows left.
    TextureImage Finish() {
        if (done.valid()) return done.get();
        painting.Continue(1 << 30);
        return painting.Take();
    }
};

struct RenderSystem::View {
    float centerX = 0, centerY = 0, halfWidth = 1, halfHeight = 1;
    float left = 0, top = 0, width = 1, height = 1;
    PixelPoint ToPixel(Vector2 w) const {
        return {left + (w.x - (centerX - halfWidth)) / (2.0f * halfWidth) * width,
                top + ((centerY + halfHeight) - w.y) / (2.0f * halfHeight) * height};
    }
    /// Output pixels per world unit.
    float scale() const { return height / (2.0f * halfHeight); }
};

namespace {
/// The ring around the element that has the keyboard's focus.
constexpr Color kFocusRing{1.0f, 0.86f, 0.45f, 1.0f};

constexpr Vector2 kReference = kCanvasSize;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Visible(const GameObject& o) { return !o.isTemplate() && !o.isDestroyed() && o.activeInHierarchy(); }

/// The map from an object's local units (its shape's own axes) to output pixels.
struct Affine {
    float ax = 1, ay = 0, bx = 0, by = 1, cx = 0, cy = 0;
    PixelPoint operator()(Vector2 p) const { return {cx + ax * p.x + bx * p.y, cy + ay * p.x + by * p.y}; }
    /// Pixels covered by one local unit along the longer axis.
    float extent() const { return std::max(std::hypot(ax, ay), std::hypot(bx, by)); }
};

/// Colour of a local point on a shape whose local y runs from y0 (bottom) to y1 (top).
struct Paint {
    Color bottom, top;
    bool gradient = false;
    float y0 = -0.5f, y1 = 0.5f;
    Color At(float y) const {
        if (!gradient || y1 <= y0) return bottom;
        return Mix(bottom, top, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
    }
};

Paint PaintOf(const Material& m, float alpha) {
    return {m.color.WithAlpha(m.color.a * alpha), m.color2.WithAlpha(m.color2.a * alpha), m.gradient};
}

/// The unit square of boxes and quads, and its two triangles.
const std::vector<Vector2> kBox{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

/// A texture pixel (ARGB) tinted by a colour.
SDL_Color Tinted(uint32_t argb, SDL_Color tint) {
    const auto mul = [](uint32_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return {mul((argb >> 16) & 0xFF, tint.r), mul((argb >> 8) & 0xFF, tint.g), mul(argb & 0xFF, tint.b),
            mul(argb >> 24, tint.a)};
}

/// Row strips of boxes kept.
constexpr size_t kStrips = 8;
/// Frames a made texture is kept unused.
constexpr uint64_t kForgetFrames = 600;

uint32_t Packed(SDL_Color c) {
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

SDL_Texture* Upload(SDL_Renderer* renderer, int width, int height, const uint32_t* argb, bool smooth) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Pixels& p, bool smooth) {
    return Upload(renderer, p.width, p.height, p.argb.data(), smooth);
}

float Fraction(float v) { return v - std::floor(v); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TWINFALL_AVX2_BLEND 1
#include <immintrin.h>
/// The processor runs AVX2: the blending loops take eight pixels at a time instead of four.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

/// BlendRow's arithmetic on eight pixels at a time; returns the pixels done.
__attribute__((target("avx2"))) int BlendRowAvx2(uint32_t* row, int width, uint32_t keep, uint32_t redBlue,
                                                  uint32_t green) {
    const auto k = static_cast<short>(keep);
    const auto r = static_cast<short>(redBlue >> 16), g = static_cast<short>(green),
               b = static_cast<short>(redBlue & 0xFF);
    const __m256i keep16 = _mm256_set_epi16(0, k, k, k, 0, k, k, k, 0, k, k, k, 0, k, k, k);
    const __m256i add16 = _mm256_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b);
    const __m256i one = _mm256_set1_epi16(1), zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + x);
        const __m256i px = _mm256_loadu_si256(at);
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), keep16);
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), keep16);
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8);
        _mm256_storeu_si256(at, _mm256_packus_epi16(_mm256_add_epi16(lo, add16), _mm256_add_epi16(hi, add16)));
    }
    return x;
}

/// Source channels times their weight plus the picture's times what is kept, each over 256.
__attribute__((target("avx2"))) __m256i BlendChannelsAvx2(__m256i sc, __m256i dc, __m256i a) {
    const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i opaque = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i weight = _mm256_or_si256(_mm256_and_si256(a, colour), opaque);
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sc, weight), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(dc, keep), 8));
}

/// BlendPixels' arithmetic on eight pixels at a time; returns the pixels done.
__attribute__((target("avx2"))) int BlendPixelsAvx2(const uint32_t* from, uint32_t* to, int width) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero), solid = _mm256_cmpeq_epi32(alpha, full);
        const int clearMask = _mm256_movemask_epi8(clear), solidMask = _mm256_movemask_epi8(solid);
        if (clearMask == -1) continue;
        auto* at = reinterpret_cast<__m256i*>(to + x);
        if (solidMask == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i twice = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        const __m256i lo = BlendChannelsAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                             _mm256_unpacklo_epi32(twice, twice));
        const __m256i hi = BlendChannelsAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                             _mm256_unpackhi_epi32(twice, twice));
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        const __m256i kept = _mm256_and_si256(clear, d), copied = _mm256_and_si256(solid, s);
        const __m256i blended = _mm256_andnot_si256(_mm256_or_si256(clear, solid), mixed);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_or_si256(kept, copied), blended));
    }
    return x;
}
#endif

/// `width` pixels of XRGB blended towards a premultiplied colour: each channel times `keep` / 255
/// rounded down, plus the colour's. Red and blue go together in one word, 16 bits each (255 x 255
/// fits), and x / 255 rounded down is (x + 1 + x / 256) / 256 for such x.
void BlendRow(uint32_t* row, int width, uint32_t keep, uint32_t redBlue, uint32_t green) {
    int x = 0;
#if defined(TWINFALL_AVX2_BLEND)
    if (HasAvx2()) x = BlendRowAvx2(row, width, keep, redBlue, green);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits; the fourth byte ends 0 as below.
    const auto k = static_cast<short>(keep);
    const auto r = static_cast<short>(redBlue >> 16), g = static_cast<short>(green),
               b = static_cast<short>(redBlue & 0xFF);
    const __m128i keep16 = _mm_set_epi16(0, k, k, k, 0, k, k, k);
    const __m128i add16 = _mm_set_epi16(0, r, g, b, 0, r, g, b);
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const auto channels = [&](__m128i v) {
        v = _mm_mullo_epi16(v, keep16);
        v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(v, add16);
    };
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i px = _mm_loadu_si128(at);
        const __m128i lo = channels(_mm_unpacklo_epi8(px, zero));
        const __m128i hi = channels(_mm_unpackhi_epi8(px, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < width; ++x) {
        const uint32_t d = row[x];
        uint32_t rb = (d & 0x00FF00FFu) * keep;
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t g = ((d >> 8) & 0xFFu) * keep;
        g = (g + 1 + (g >> 8)) >> 8;
        row[x] = (rb + redBlue) | ((g + green) << 8);
    }
}

/// `width` ARGB pixels blended over XRGB ones as SDL's blit does it on this processor: clear
/// pixels leave the picture, opaque ones replace it, and each channel of the others becomes
/// (source x alpha) / 256 + (picture x (255 - alpha)) / 256, each part rounded down.
void BlendPixels(const uint32_t* from, uint32_t* to, int width) {
    int x = 0;
#if defined(TWINFALL_AVX2_BLEND)
    if (HasAvx2()) x = BlendPixelsAvx2(from, to, width);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i opaque = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i max16 = _mm_set1_epi16(255);
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero), solid = _mm_cmpeq_epi32(alpha, full);
        const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
        if (clearMask == 0xFFFF) continue;
        auto* at = reinterpret_cast<__m128i*>(to + x);
        if (solidMask == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(at);
        const __m128i twice = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const auto blend = [&](__m128i sc, __m128i dc, __m128i a) {
            const __m128i weight = _mm_or_si128(_mm_and_si128(a, colour), opaque);
            const __m128i keep = _mm_sub_epi16(max16, a);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sc, weight), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(dc, keep), 8));
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(twice, twice));
        const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(twice, twice));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i kept = _mm_and_si128(clear, d), copied = _mm_and_si128(solid, s);
        const __m128i blended = _mm_andnot_si128(_mm_or_si128(clear, solid), mixed);
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(kept, copied), blended));
    }
#endif
    for (; x < width; ++x) {
        const uint32_t s = from[x];
        const uint32_t alpha = s >> 24;
        if (alpha == 0) continue;
        if (alpha == 255) {
            to[x] = s;
            continue;
        }
        const uint32_t d = to[x], keep = 255 - alpha;
        const auto channel = [&](int shift, uint32_t weight) {
            const uint32_t c = ((((s >> shift) & 0xFFu) * weight) >> 8) + ((((d >> shift) & 0xFFu) * keep) >> 8);
            return std::min(c, 255u) << shift;
        };
        to[x] = channel(0, alpha) | channel(8, alpha) | channel(16, alpha) | channel(24, 255);
    }
}

/// Cuts `pixels` to the ellipse that fills it less kDiscPadding on each side, with a soft edge.
void CutToDisc(Pixels& p) {
    const float pad = static_cast<float>(ProceduralTextures::kDiscPadding);
    const float cx = static_cast<float>(p.width) * 0.5f, cy = static_cast<float>(p.height) * 0.5f;
    const float rx = std::max(cx - pad, 1.0f), ry = std::max(cy - pad, 1.0f);
    const float soft = 1.5f;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const float d = std::hypot((static_cast<float>(x) + 0.5f - cx) / rx, (static_cast<float>(y) + 0.5f - cy) / ry);
            const float coverage = std::clamp((1.0f - d) * std::min(rx, ry) / soft + 0.5f, 0.0f, 1.0f);
            uint32_t& px = p.argb[static_cast<size_t>(y * p.width + x)];
            const auto a = static_cast<uint32_t>(std::lround(static_cast<float>(px >> 24) * coverage));
            px = (a << 24) | (px & 0xFFFFFF);
        }
    }
}

}  // namespace

RenderSystem::RenderSystem(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(&text), batch_(std::make_unique<GeometryBatch>(renderer)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software rasteriser puts vertices on whole pixels, so a one-pixel fringe would come and go
    // along a slanted edge; two pixels always cover it.
    if (software_) {
        batch_->SetFringe(2.0f);
        batch_->SetWholePixels(true);
    }
    strips_.reserve(kStrips);
}

RenderSystem::~RenderSystem() {
    ahead_.clear();  // waits for paintings on a second thread
    ReleaseTextures();
}

void RenderSystem::Destroy(const Made& made) {
    if (made.texture) SDL_DestroyTexture(made.texture);
    for (const Made& s : made.stretched) Destroy(s);
    for (const Tint& tint : made.tints) {
        if (tint.texture) SDL_DestroyTexture(tint.texture);
    }
}

void RenderSystem::ForgetNamedTextures() {
    for (const auto& [key, made] : textures_) Destroy(made);
    textures_.clear();
    ahead_.clear();
    aheadHeight_ = 0;
}

void RenderSystem::ReleaseTextures() {
    for (const StripTexture& s : strips_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
    }
    strips_.clear();
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchWidth_ = scratchHeight_ = 0;
    for (auto& [size, t] : discs_) SDL_DestroyTexture(t);
    for (const auto& [size, made] : exactDiscs_) Destroy(made);
    discs_.clear();
    exactDiscs_.clear();
    for (const auto& [key, made] : icons_) Destroy(made);
    icons_.clear();
    ForgetNamedTextures();
    aheadHeight_ = 0;
    text_->ClearCache();
}

void RenderSystem::WarnOnce(std::string_view what, std::string_view name) {
    std::string line = std::string(what) + " '" + std::string(name) + "'";
    if (warned_.insert(line).second) Log::Error(line + "; drawn in its colour");
}

namespace {
/// A shape's local units to output pixels through `view`, at the pose the object is drawn in this
/// frame (a body between its last two physics steps).
template <class View>
Affine LocalToPixel(const Transform& t, const View& view) {
    const Transform::Pose pose = t.drawnPose();
    const PixelPoint origin = view.ToPixel(pose.position.xy());
    const float scale = view.scale();
    const Vector3 s = t.lossyScale();
    const Vector3 ex = pose.rotation * Vector3{s.x, 0, 0};
    const Vector3 ey = pose.rotation * Vector3{0, s.y, 0};
    return {ex.x * scale, -ex.y * scale, ey.x * scale, -ey.y * scale, origin.x, origin.y};
}
bool Upright(const Affine& map) { return std::abs(map.ay) <= 1e-3f && std::abs(map.bx) <= 1e-3f; }
/// An opaque, unturned box as wide as `area` at least: the rows it hides, from `y0` to `y1`.
bool HidesRows(const Renderer& r, const Affine& map, const SDL_Rect& area, float* y0, float* y1) {
    const Material& m = r.material;
    if (r.shape != Shape::Box || !m.texture.empty() || r.inheritAlpha || m.color.a < 1.0f ||
        (m.gradient && m.color2.a < 1.0f)) {
        return false;
    }
    if (!Upright(map)) return false;
    const float halfW = std::abs(map.ax) * 0.5f;
    const float halfH = std::abs(map.by) * 0.5f;
    *y0 = std::round(map.cy - halfH);
    *y1 = std::round(map.cy + halfH);
    return std::round(map.cx - halfW) <= static_cast<float>(area.x) &&
           std::round(map.cx + halfW) >= static_cast<float>(area.x + area.w);
}
/// The alpha a renderer that follows its parent is drawn with.
float InheritedAlpha(const Renderer& r) {
    if (!r.inheritAlpha) return 1.0f;
    const Transform* parent = r.transform().parent();
    if (!parent) return 1.0f;
    const Renderer* own = parent->gameObject().GetComponent<Renderer>();
    return own ? std::clamp(own->material.color.a, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

bool RenderSystem::OutsidePicture(const Renderer& r, const View& view) const {
    const std::vector<Vector2>* local = nullptr;
    switch (r.shape) {
        case Shape::Box:
        case Shape::Quad:
        case Shape::Circle:
        case Shape::Ellipse:
            local = &kBox;
            break;
        case Shape::Polygon:
            local = &r.points;
            break;
        case Shape::Outline:
            if (const auto* outline = r.GetComponent<Outline>()) local = &outline->points;
            break;
        case Shape::Mesh3D:
            break;
    }
    if (!local || local->empty()) return false;
    const Affine map = LocalToPixel(r.transform(), view);
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (const Vector2& p : *local) {
        const PixelPoint q = map(p);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Room for a fringe, and for a disc's texture border.
    const float margin = 4.0f + 2.0f * static_cast<float>(ProceduralTextures::kDiscPadding);
    return x1 + margin < static_cast<float>(clipLeft_) || x0 - margin > static_cast<float>(clipRight_) ||
           y1 + margin < static_cast<float>(clipTop_) || y0 - margin > static_cast<float>(clipBottom_);
}

bool RenderSystem::CoveredByOpaqueBoxes(const View& worldView, const View& backView, const SDL_Rect& area) {
    // A pixel under an opaque box shows the box or what is drawn over it, whatever was there before.
    bands_.clear();
    for (const Item& item : items_) {
        const Renderer& r = *item.renderer;
        if (r.shape != Shape::Box) continue;
        const View& view = r.background ? backView : worldView;
        float y0 = 0, y1 = 0;
        if (HidesRows(r, LocalToPixel(r.transform(), view), area, &y0,
                      &y1)) {
            bands_.push_back({y0, y1});
        }
    }
    std::sort(bands_.begin(), bands_.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
    float reached = static_cast<float>(area.y);
    for (const Band& b : bands_) {
        if (b.top > reached) break;
        reached = std::max(reached, b.bottom);
    }
    return reached >= static_cast<float>(area.y + area.h);
}

void RenderSystem::Draw(const Scene* scene, int width, int height) {
    stats_ = {};
    ++frame_;
    batch_->ResetCounts();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    direct_ = DirectTarget();

    // The 9:16 area, on whole pixels so bars and fills meet without a seam.
    const float s = std::min(static_cast<float>(width) / kReference.x, static_cast<float>(height) / kReference.y);
    const int left = static_cast<int>(std::lround((static_cast<float>(width) - kReference.x * s) * 0.5f));
    const int top = static_cast<int>(std::lround((static_cast<float>(height) - kReference.y * s) * 0.5f));
    const int right = width - left;
    const int bottom = height - top;
    clipLeft_ = left;
    clipTop_ = top;
    clipRight_ = right;
    clipBottom_ = bottom;
    // The bars beside or above and below the picture take the world camera's clear colour, so a
    // screen of another shape (a tall phone) shows the scene's night around it, not black.
    const auto fillBars = [&](const Color& color) {
        if (left <= 0 && top <= 0) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), 255);
        const SDL_Rect bars[4] = {{0, 0, left, height},
                                  {right, 0, width - right, height},
                                  {0, 0, width, top},
                                  {0, bottom, width, height - bottom}};
        SDL_RenderFillRects(renderer_, bars, 4);
    };
    if (!scene) {
        fillBars({0, 0, 0, 1});
        FillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                 static_cast<float>(bottom - top), {0, 0, 0, 1});
        return;
    }
    // The game's textures: pixels made from an older set are dropped.
    library_ = scene->services().textures;
    if (library_ && library_->revision() != libraryRevision_) {
        ForgetNamedTextures();
        libraryRevision_ = library_->revision();
    }
    PaintAhead(bottom - top);

    const Camera* world = nullptr;
    const Camera* background = nullptr;
    for (const auto& o : scene->objects()) {
        if (!Visible(*o)) continue;
        for (const auto& c : o->components()) {
            const auto* camera = dynamic_cast<const Camera*>(c.get());
            if (!camera || !camera->enabled()) continue;
            if (camera->isBackground && !background) background = camera;
            if (!camera->isBackground && !world) world = camera;
        }
    }
    const Camera fallback;
    const Camera& worldCam = world ? *world : fallback;
    fillBars(worldCam.clearColor);
    const Vector3 worldPos = world ? world->transform().drawnPosition() : Vector3{};
    const float area = static_cast<float>(bottom - top);
    const float aspect = static_cast<float>(right - left) / std::max(area, 1.0f);
    View worldView{worldPos.x,
                   worldPos.y,
                   worldCam.orthographicSize * aspect,
                   worldCam.orthographicSize,
                   static_cast<float>(left),
                   static_cast<float>(top),
                   static_cast<float>(right - left),
                   area};
    View backView = worldView;
    if (background) {
        const Vector3 own = background->transform().drawnPosition();
        backView.centerX = own.x + background->parallax * (worldPos.x - own.x);
        backView.centerY = own.y + background->parallax * (worldPos.y - own.y);
        backView.halfHeight = background->orthographicSize;
        backView.halfWidth = background->orthographicSize * aspect;
    }

    // Background first, then by sorting order; equal layers keep the order their objects were made in.
    items_.clear();
    for (const auto& o : scene->objects()) {
        if (!Visible(*o)) continue;
        for (const auto& c : o->components()) {
            const auto* r = dynamic_cast<const Renderer*>(c.get());
            if (!r || !r->enabled()) continue;
            items_.push_back({r, r->sortingOrder, static_cast<int>(items_.size())});
        }
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.renderer->background != b.renderer->background) return a.renderer->background;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    // An opaque sky that fills the picture makes clearing it first wasted work (a full-screen fill).
    const SDL_Rect clip{left, top, right - left, bottom - top};
    if (!CoveredByOpaqueBoxes(worldView, backView, clip)) {
        const Color clear = (background ? background->clearColor : worldCam.clearColor).WithAlpha(1.0f);
        FillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left), area, clear);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    clipped_ = true;
    for (const Item& item : items_) DrawRenderer(*item.renderer, item.renderer->background ? backView : worldView);
    stats_.renderers = static_cast<int>(items_.size());

    DrawCanvas(*scene, width, height);
    batch_->Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    text_->EndFrame();
    stats_.triangles = batch_->triangles();
    stats_.geometryCalls = batch_->calls();
    stats_.copies = batch_->copies();
    ForgetUnused();
}

void RenderSystem::DrawRenderer(const Renderer& r, const View& view) {
    const float alpha = InheritedAlpha(r);
    const Material& m = r.material;
    if ((m.color.a * alpha <= 0.0f) && (!m.gradient || m.color2.a * alpha <= 0.0f)) return;
    if (OutsidePicture(r, view)) return;
    const bool textured = !m.texture.empty();
    switch (r.shape) {
        case Shape::Box:
            if (textured && DrawTextured(r, view, kBox, alpha, true)) break;
            if (!DrawAxisAlignedBox(r, view, alpha)) DrawFlatShape(r, view, kBox, alpha);
            break;
        case Shape::Quad:
            if (!textured || !DrawTextured(r, view, kBox, alpha, false)) DrawFlatShape(r, view, kBox, alpha);
            break;
        case Shape::Circle:
        case Shape::Ellipse:
            DrawDisc(r, view, alpha);
            break;
        case Shape::Polygon:
            if (!textured || !DrawTextured(r, view, r.points, alpha, true)) DrawFlatShape(r, view, r.points, alpha);
            break;
        case Shape::Outline:
            if (const auto* outline = r.GetComponent<Outline>()) {
                if (!textured || !DrawTextured(r, view, outline->points, alpha, true)) {
                    DrawFlatShape(r, view, outline->points, alpha);
                }
            }
            break;
        case Shape::Mesh3D:
            DrawMesh(r, view, alpha);
            break;
    }
}

void RenderSystem::DrawFlatShape(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha) {
    if (local.size() < 3) return;
    if (PolygonTriangulator::IsConvex(local)) {
        triangles_.clear();
        for (int i = 1; i + 1 < static_cast<int>(local.size()); ++i) triangles_.insert(triangles_.end(), {0, i, i + 1});
    } else {
        PolygonTriangulator::Triangulate(local, triangles_, ring_);
    }
    if (triangles_.empty()) return;
    const Affine map = LocalToPixel(r.transform(), view);
    Paint paint = PaintOf(r.material, alpha);
    if (paint.gradient) {
        const auto [lo, hi] = std::minmax_element(local.begin(), local.end(),
                                                  [](const Vector2& a, const Vector2& b) { return a.y < b.y; });
        paint.y0 = lo->y;
        paint.y1 = hi->y;
    }
    pixels_.clear();
    colors_.clear();
    for (const Vector2& p : local) {
        pixels_.push_back(map(p));
        colors_.push_back(ToSdl(paint.At(p.y)));
    }
    batch_->FillPolygon(pixels_, colors_, triangles_, antialias_);
}

namespace {
/// Keeps the part of the convex polygon `in` where f(p) >= bound (keepAbove) or <= bound.
template <class F>
void ClipAgainst(const std::vector<Vector2>& in, std::vector<Vector2>& out, F f, float bound, bool keepAbove) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = in[i];
        const Vector2 b = in[(i + 1) % n];
        const float fa = f(a) - bound, fb = f(b) - bound;
        const bool ina = keepAbove ? fa >= 0 : fa <= 0;
        const bool inb = keepAbove ? fb >= 0 : fb <= 0;
        if (ina) out.push_back(a);
        if (ina != inb) {
            const float t = fa / (fa - fb);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
}
}  // namespace

bool RenderSystem::DrawTextured(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha,
                                bool fringe) {
    if (local.size() < 3) return true;
    const Material& m = r.material;
    const Affine map = LocalToPixel(r.transform(), view);
    const Vector2 tiling{std::abs(m.mainTextureScale.x) > 1e-4f ? m.mainTextureScale.x : 1.0f,
                         std::abs(m.mainTextureScale.y) > 1e-4f ? m.mainTextureScale.y : 1.0f};
    const float copyPixels = std::hypot(map.ax, map.ay) / std::abs(tiling.x);
    Made* texture = Texture(m.texture, copyPixels, false);
    if (!texture) return false;

    float minX = local[0].x, maxX = local[0].x, minY = local[0].y, maxY = local[0].y;
    for (const Vector2& p : local) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Paint paint = PaintOf(m, alpha);
    paint.y0 = minY;
    paint.y1 = maxY;
    // Texture units from the top-left corner of the bounds: u across, v down.
    const Vector2 offset = m.mainTextureOffset;
    const auto uOf = [&](Vector2 p) { return (p.x - minX) * tiling.x + offset.x; };
    const auto vOf = [&](Vector2 p) { return (maxY - p.y) * tiling.y - offset.y; };

    // Pixel for pixel: an upright, unflipped shape of one colour whose copies are as many pixels
    // as the texture, so that each upright piece is a whole-pixel part of the texture.
    const float copyWidth = map.ax / tiling.x;
    const float copyHeight = -map.by / tiling.y;
    const SDL_Color flat = ToSdl(paint.At(minY));
    const SDL_Color flatTop = ToSdl(paint.At(maxY));
    // A copy as wide as the texture but of another height (the sky's cells of stars) is copied
    // from the texture stretched to that height once, not scaled pixel by pixel every frame.
    if (software_ && Upright(map) && copyWidth > 0.0f && copyHeight >= 1.0f &&
        std::abs(copyWidth - static_cast<float>(texture->width)) < 1.0f &&
        std::abs(copyHeight - static_cast<float>(texture->height)) >= 1.0f) {
        if (Made* stretched = Stretched(*texture, static_cast<int>(std::lround(copyHeight)))) texture = stretched;
    }
    const bool copies = software_ && Upright(map) && copyWidth > 0.0f && copyHeight > 0.0f &&
                        std::abs(copyWidth - static_cast<float>(texture->width)) < 1.0f &&
                        std::abs(copyHeight - static_cast<float>(texture->height)) < 1.0f && flat.r == flatTop.r &&
                        flat.g == flatTop.g && flat.b == flatTop.b && flat.a == flatTop.a;
    Made& made = *texture;
    // The top-left output pixel of copy (i, j) of the texture.
    const auto copyOrigin = [&](int i, int j, int* ox, int* oy) {
        *ox = static_cast<int>(std::lround(map.cx + map.ax * (minX + (static_cast<float>(i) - offset.x) / tiling.x)));
        *oy = static_cast<int>(std::lround(map.cy + map.by * (maxY - (static_cast<float>(j) + offset.y) / tiling.y)));
    };
    // Output pixels x0..x1 (exclusive), y0..y1 of copy (i, j), cut to the texture.
    const auto copyArea = [&](int ox, int oy, int x0, int x1, int y0, int y1) {
        PixelRect source{x0 - ox, y0 - oy, x1 - x0, y1 - y0};
        if (source.x < 0) {
            source.w += source.x;
            x0 -= source.x;
            source.x = 0;
        }
        if (source.y < 0) {
            source.h += source.y;
            y0 -= source.y;
            source.y = 0;
        }
        source.w = std::min(source.w, made.width - source.x);
        source.h = std::min(source.h, made.height - source.y);
        if (source.w > 0 && source.h > 0) CopyPixels(made, flat, source, x0, y0);
    };
    // Any other piece goes row by row: each run of rows whose pixel centres the piece covers
    // from the same column to the same column is one copy.
    const auto copyRows = [&](int i, int j, const std::vector<Vector2>& piece) {
        int ox = 0, oy = 0;
        copyOrigin(i, j, &ox, &oy);
        float top = 1e30f, bottom = -1e30f;
        for (const Vector2& p : piece) {
            top = std::min(top, map.cy + map.by * p.y);
            bottom = std::max(bottom, map.cy + map.by * p.y);
        }
        const int row0 = static_cast<int>(std::ceil(top - 0.5f));
        const int row1 = static_cast<int>(std::ceil(bottom - 0.5f));
        int runStart = row0, runLeft = 0, runRight = 0;
        for (int row = row0; row <= row1; ++row) {
            int left = 0, right = 0;
            if (row < row1) {
                const float y = static_cast<float>(row) + 0.5f;
                float x0 = 1e30f, x1 = -1e30f;
                for (size_t k = 0; k < piece.size(); ++k) {
                    const PixelPoint a{map.cx + map.ax * piece[k].x, map.cy + map.by * piece[k].y};
                    const Vector2& nb = piece[(k + 1) % piece.size()];
                    const PixelPoint b{map.cx + map.ax * nb.x, map.cy + map.by * nb.y};
                    if ((a.y <= y) == (b.y <= y)) continue;
                    const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
                if (x0 <= x1) {
                    left = static_cast<int>(std::ceil(x0 - 0.5f));
                    right = static_cast<int>(std::ceil(x1 - 0.5f));
                }
            }
            if (row > runStart && (left != runLeft || right != runRight || row == row1)) {
                if (runRight > runLeft) copyArea(ox, oy, runLeft, runRight, runStart, row);
                runStart = row;
            }
            if (row == runStart) {
                runLeft = left;
                runRight = right;
            }
        }
    };

    // A turned shape of one colour: the software renderer would sample and blend every pixel of
    // each triangle's bounding box; its pixels are sampled here once and copied in one go.
    const bool turned = software_ && !Upright(map) && flat.r == flatTop.r && flat.g == flatTop.g &&
                        flat.b == flatTop.b && flat.a == flatTop.a && PolygonTriangulator::IsConvex(local);
    if (turned && ResamplePolygon(made, {map.cx, map.cy}, {map.ax, map.ay}, {map.bx, map.by}, local, tiling, offset, minX, maxY, flat)) {
        // The outline's fringe follows below.
    } else {
    // The renderer's copy of the texture is made only for a piece that is not copied pixel for
    // pixel: a wall drawn in whole-pixel copies never needs one, and it would double its bytes.
    const auto piecesOf = [&](const std::vector<Vector2>& polygon) {
        float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
        for (const Vector2& p : polygon) {
            u0 = std::min(u0, uOf(p));
            u1 = std::max(u1, uOf(p));
            v0 = std::min(v0, vOf(p));
            v1 = std::max(v1, vOf(p));
        }
        const int i0 = static_cast<int>(std::floor(u0)), i1 = static_cast<int>(std::ceil(u1));
        const int j0 = static_cast<int>(std::floor(v0)), j1 = static_cast<int>(std::ceil(v1));
        if (static_cast<long>(i1 - i0) * static_cast<long>(j1 - j0) > 4096) return;  // a tiling no one can see
        for (int j = j0; j < j1; ++j) {
            for (int i = i0; i < i1; ++i) {
                const auto fu = [&](Vector2 p) { return uOf(p); };
                const auto fv = [&](Vector2 p) { return vOf(p); };
                ClipAgainst(polygon, clipA_, fu, static_cast<float>(i), true);
                ClipAgainst(clipA_, clipB_, fu, static_cast<float>(i + 1), false);
                ClipAgainst(clipB_, clipA_, fv, static_cast<float>(j), true);
                ClipAgainst(clipA_, clipB_, fv, static_cast<float>(j + 1), false);
                const std::vector<Vector2>& piece = clipB_;
                if (piece.size() < 3) continue;
                const auto uvOf = [&](const Vector2& p, float* u, float* v) {
                    *u = std::clamp(uOf(p) - static_cast<float>(i), 0.0f, 1.0f);
                    *v = std::clamp(vOf(p) - static_cast<float>(j), 0.0f, 1.0f);
                };
                if (piece.size() == 4) {
                    // An upright rectangle of the shape goes as the software renderer's blitted
                    // rectangle: corners from the lower left, counter-clockwise, split along b-d.
                    float x0 = piece[0].x, x1 = piece[0].x, y0 = piece[0].y, y1 = piece[0].y;
                    for (const Vector2& p : piece) {
                        x0 = std::min(x0, p.x);
                        x1 = std::max(x1, p.x);
                        y0 = std::min(y0, p.y);
                        y1 = std::max(y1, p.y);
                    }
                    bool box = true;
                    for (const Vector2& p : piece) {
                        box = box && (std::abs(p.x - x0) < 1e-5f || std::abs(p.x - x1) < 1e-5f) &&
                              (std::abs(p.y - y0) < 1e-5f || std::abs(p.y - y1) < 1e-5f);
                    }
                    if (box && copies) {
                        int ox = 0, oy = 0;
                        copyOrigin(i, j, &ox, &oy);
                        copyArea(ox, oy, static_cast<int>(std::lround(map.cx + map.ax * x0)),
                                 static_cast<int>(std::lround(map.cx + map.ax * x1)),
                                 static_cast<int>(std::lround(map.cy + map.by * y1)),
                                 static_cast<int>(std::lround(map.cy + map.by * y0)));
                        continue;
                    }
                    if (box) {
                        const Vector2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                        PixelPoint corners[4];
                        SDL_Color colors[4];
                        float u[4], v[4];
                        for (int k = 0; k < 4; ++k) {
                            corners[k] = map(c[k]);
                            colors[k] = ToSdl(paint.At(c[k].y));
                            uvOf(c[k], &u[k], &v[k]);
                        }
                        batch_->Use(Sdl(*texture));
                        batch_->Quad(corners, colors, u, v);
                        continue;
                    }
                }
                if (copies) {
                    copyRows(i, j, piece);
                    continue;
                }
                batch_->Use(Sdl(*texture));
                const auto vertex = [&](const Vector2& p) {
                    float u = 0, v = 0;
                    uvOf(p, &u, &v);
                    return batch_->Vertex(map(p), ToSdl(paint.At(p.y)), u, v);
                };
                const int first = vertex(piece[0]);
                for (size_t k = 1; k < piece.size(); ++k) vertex(piece[k]);
                for (int k = 1; k + 1 < static_cast<int>(piece.size()); ++k) batch_->Triangle(first, first + k, first + k + 1);
            }
        }
    };
    if (PolygonTriangulator::IsConvex(local)) {
        piecesOf(local);
    } else {
        PolygonTriangulator::Triangulate(local, triangles_, ring_);
        for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
            edge_.assign({local[static_cast<size_t>(triangles_[t])], local[static_cast<size_t>(triangles_[t + 1])],
                          local[static_cast<size_t>(triangles_[t + 2])]});
            piecesOf(edge_);
        }
    }
    }
    if (!fringe || !antialias_ || (r.shape == Shape::Box && Upright(map))) return true;

    // The fringe, every few pixels in the colour of the texture at the edge.
    pixels_.clear();
    colors_.clear();
    const size_t n = local.size();
    for (size_t k = 0; k < n; ++k) {
        const Vector2 a = local[k];
        const Vector2 b = local[(k + 1) % n];
        const PixelPoint pa = map(a), pb = map(b);
        const int steps = std::max(1, static_cast<int>(std::hypot(pb.x - pa.x, pb.y - pa.y) / 16.0f));
        for (int step = 0; step < steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            const Vector2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            const int tx = std::clamp(static_cast<int>(Fraction(uOf(p)) * static_cast<float>(texture->width)), 0,
                                      texture->width - 1);
            const int ty = std::clamp(static_cast<int>(Fraction(vOf(p)) * static_cast<float>(texture->height)), 0,
                                      texture->height - 1);
            pixels_.push_back(map(p));
            colors_.push_back(Tinted(Row(*texture, texture->argb, ty)[tx], ToSdl(paint.At(p.y))));
        }
    }
    batch_->Fringe(pixels_, colors_);
    return true;
}

template <class RowColor>
SDL_Texture* RenderSystem::Strip(SDL_Color bottom, SDL_Color top, bool upright, int height, const RowColor& rowColor) {
    const uint32_t b = Packed(bottom), t = Packed(top);
    StripTexture* slot = nullptr;
    for (StripTexture& s : strips_) {
        if (s.bottom == b && s.top == t && s.upright == upright && s.height == height) {
            // A strip is made for a box drawn the same in two frames running: one that changes
            // size or colour every frame would need a new strip every frame.
            const bool running = s.lastFrame + 1 == frame_;
            s.lastFrame = frame_;
            if (s.texture || !running) return s.texture;
            slot = &s;
            break;
        }
    }
    if (!slot) {
        if (strips_.size() < kStrips) {
            strips_.push_back({b, t, upright, height, nullptr, frame_});
            return nullptr;
        }
        StripTexture* oldest = nullptr;
        for (StripTexture& s : strips_) {
            if (s.lastFrame + 1 < frame_ && (!oldest || s.lastFrame < oldest->lastFrame)) oldest = &s;
        }
        if (oldest) {
            if (oldest->texture) SDL_DestroyTexture(oldest->texture);
            *oldest = {b, t, upright, height, nullptr, frame_};
        }
        return nullptr;
    }
    if (height > 8192) return nullptr;
    Pixels p{kStripWidth, height, std::vector<uint32_t>(static_cast<size_t>(kStripWidth) * static_cast<size_t>(height))};
    for (int y = 0; y < height; ++y) {
        const uint32_t c = Packed(rowColor(static_cast<float>(y))) | 0xFF000000u;
        std::fill_n(p.argb.begin() + static_cast<std::ptrdiff_t>(y) * kStripWidth, kStripWidth, c);
    }
    SDL_Texture* texture = Upload(renderer_, p, false);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    slot->texture = texture;
    return texture;
}

bool RenderSystem::DrawAxisAlignedBox(const Renderer& r, const View& view, float alpha) {
    // Only the software rasteriser needs this; elsewhere triangles give the exact gradient.
    if (!software_) return false;
    const Affine map = LocalToPixel(r.transform(), view);
    if (!Upright(map)) return false;
    const float x0 = std::round(map.cx - std::abs(map.ax) * 0.5f);
    const float x1 = std::round(map.cx + std::abs(map.ax) * 0.5f);
    const float y0 = std::round(map.cy - std::abs(map.by) * 0.5f);
    const float y1 = std::round(map.cy + std::abs(map.by) * 0.5f);
    if (x1 <= x0 || y1 <= y0) return true;
    const Paint paint = PaintOf(r.material, alpha);
    // Local +y points up the screen unless the object is flipped.
    const bool upright = map.by < 0;
    const auto rowColor = [&](float y) {
        const float t = (y + 0.5f - y0) / (y1 - y0);
        return ToSdl(paint.gradient ? Mix(paint.bottom, paint.top, upright ? 1.0f - t : t) : paint.bottom);
    };
    // A large opaque box is copied from a strip of its rows: the renderer's rectangle fill writes
    // past the cache, and what is blended over the box afterwards reads it back from memory.
    const int left = std::max(static_cast<int>(x0), clipLeft_), right = std::min(static_cast<int>(x1), clipRight_);
    const int top = std::max(static_cast<int>(y0), clipTop_), bottom = std::min(static_cast<int>(y1), clipBottom_);
    if (right <= left || bottom <= top) return true;
    const bool opaque = paint.bottom.a >= 1.0f && (!paint.gradient || paint.top.a >= 1.0f);
    if (opaque && direct_) {
        // Each row in its colour, as a copy of the strip would leave it.
        FlushQueued();
        const SDL_Rect bounds = DirectBounds();
        const int x0 = std::max(left, bounds.x), x1 = std::min(right, bounds.x + bounds.w);
        const int r0 = std::max(top, bounds.y), r1 = std::min(bottom, bounds.y + bounds.h);
        for (int y = r0; y < r1 && x1 > x0; ++y) {
            std::fill_n(DirectRow(y) + x0, x1 - x0, Packed(rowColor(static_cast<float>(y))) & 0x00FFFFFFu);
        }
        return true;
    }
    if (opaque && (right - left) * (bottom - top) >= kStripArea) {
        const int height = static_cast<int>(y1 - y0);
        const auto fromTop = [&](float y) { return rowColor(y0 + y); };
        if (SDL_Texture* strip = Strip(ToSdl(paint.bottom), ToSdl(paint.gradient ? paint.top : paint.bottom), upright,
                                       height, fromTop)) {
            for (int x = left; x < right; x += kStripWidth) {
                const int w = std::min(kStripWidth, right - x);
                batch_->Copy(strip, {0, top - static_cast<int>(y0), w, bottom - top}, {x, top, w, bottom - top});
            }
            return true;
        }
    }
    if (!paint.gradient) {
        FillRect(x0, y0, x1 - x0, y1 - y0, paint.bottom);
        return true;
    }
    float runStart = y0;
    SDL_Color run = ToSdl(paint.bottom);
    for (float y = y0; y <= y1; y += 1.0f) {
        SDL_Color c = run;
        if (y < y1) c = rowColor(y);
        const bool same = c.r == run.r && c.g == run.g && c.b == run.b && c.a == run.a;
        if (y == y0) {
            run = c;
        } else if (!same || y == y1) {
            FillRect(x0, runStart, x1 - x0, y - runStart,
                     {run.r / 255.0f, run.g / 255.0f, run.b / 255.0f, run.a / 255.0f});
            runStart = y;
            run = c;
        }
    }
    return true;
}

void RenderSystem::DrawDisc(const Renderer& r, const View& view, float alpha) {
    const Affine map = LocalToPixel(r.transform(), view);
    int size = 0;
    SDL_Texture* disc = nullptr;
    const Paint paint = PaintOf(r.material, alpha);
    const SDL_Color bottom = ToSdl(paint.At(-0.5f));
    const SDL_Color top = ToSdl(paint.At(0.5f));
    // An upright, unflipped round disc of one colour painted at its size is copied as it is.
    const bool round = std::abs(map.ax + map.by) < 0.5f;
    const bool flat = bottom.r == top.r && bottom.g == top.g && bottom.b == top.b && bottom.a == top.a;
    const bool copy = software_ && Upright(map) && map.ax > 0.0f && round && flat;
    if (!r.material.texture.empty()) {
        // The texture's square holds the disc and its clear border: one texture pixel a drawn pixel.
        const float across = map.extent() + 2.0f * static_cast<float>(ProceduralTextures::kDiscPadding);
        if (Made* made = Texture(r.material.texture, across, true)) {
            if (copy && made->width == made->height && std::abs(static_cast<float>(made->width) - across) < 1.0f) {
                const int x = static_cast<int>(std::lround(map.cx - static_cast<float>(made->width) * 0.5f));
                const int y = static_cast<int>(std::lround(map.cy - static_cast<float>(made->height) * 0.5f));
                CopyPixels(*made, bottom, {0, 0, made->width, made->height}, x, y);
                return;
            }
            const float e = 0.5f * static_cast<float>(made->width) /
                            static_cast<float>(made->width - 2 * ProceduralTextures::kDiscPadding);
            if (software_ && flat && Resample(*made, {map.cx, map.cy}, {map.ax, map.ay}, {map.bx, map.by}, e, bottom)) {
                return;
            }
            disc = Sdl(*made);
            size = made->width;
        }
    }
    if (!disc && copy) {
        const int pixels = static_cast<int>(std::lround(map.extent())) + 2 * ProceduralTextures::kDiscPadding;
        if (Made* made = ExactDisc(pixels)) {
            const int x = static_cast<int>(std::lround(map.cx - static_cast<float>(made->width) * 0.5f));
            const int y = static_cast<int>(std::lround(map.cy - static_cast<float>(made->height) * 0.5f));
            CopyPixels(*made, bottom, {0, 0, made->width, made->height}, x, y);
            return;
        }
    }
    if (!disc) disc = DiscTexture(map.extent(), &size);
    if (!disc) return;
    batch_->Use(disc);
    // The texture's disc sits inside a clear border; the quad grows by it so the edge lands on the unit circle.
    const float e = 0.5f * static_cast<float>(size) / static_cast<float>(size - 2 * ProceduralTextures::kDiscPadding);
    const PixelPoint corners[4] = {map({-e, -e}), map({e, -e}), map({e, e}), map({-e, e})};
    const SDL_Color colors[4] = {bottom, bottom, top, top};
    const float u[4] = {0, 1, 1, 0};
    const float v[4] = {1, 1, 0, 0};
    batch_->Quad(corners, colors, u, v);
}

RenderSystem::ScratchResult RenderSystem::Scratch(float x0, float y0, float x1, float y1, SDL_Rect& box) {
    const int left = std::max(clipLeft_, static_cast<int>(std::floor(x0)));
    const int top = std::max(clipTop_, static_cast<int>(std::floor(y0)));
    const int right = std::min(clipRight_, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(clipBottom_, static_cast<int>(std::ceil(y1)));
    box = {left, top, right - left, bottom - top};
    if (box.w <= 0 || box.h <= 0) return ScratchResult::Empty;
    if (direct_) {
        // Blended into the picture from here: no texture needed.
        scratchPixels_.resize(std::max(scratchPixels_.size(), static_cast<size_t>(box.w) * static_cast<size_t>(box.h)));
        return ScratchResult::Ready;
    }
    if (!scratch_ || box.w > scratchWidth_ || box.h > scratchHeight_) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratchWidth_ = std::max(box.w, scratchWidth_);
        scratchHeight_ = std::max(box.h, scratchHeight_);
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, scratchWidth_,
                                     scratchHeight_);
        if (!scratch_) return ScratchResult::Failed;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
        scratchPixels_.resize(static_cast<size_t>(scratchWidth_) * static_cast<size_t>(scratchHeight_));
    }
    return ScratchResult::Ready;
}

void RenderSystem::ShowScratch(const SDL_Rect& box) {
    if (direct_) {
        FlushQueued();
        for (int row = 0; row < box.h; ++row) {
            BlendPixels(scratchPixels_.data() + static_cast<ptrdiff_t>(row) * box.w, DirectRow(box.y + row) + box.x, box.w);
        }
        return;
    }
    const SDL_Rect area{0, 0, box.w, box.h};
    // Updating the texture first sends any copy of it still waiting in the renderer's queue.
    SDL_UpdateTexture(scratch_, &area, scratchPixels_.data(), box.w * 4);
    batch_->Copy(scratch_, area, box);
}

bool RenderSystem::Resample(Made& made, const PixelPoint& origin, const PixelPoint& across, const PixelPoint& up,
                            float e, SDL_Color tint) {
    const Affine map{across.x, across.y, up.x, up.y, origin.x, origin.y};
    const float det = map.ax * map.by - map.bx * map.ay;
    if (std::abs(det) < 1e-6f || tint.a == 0) return true;  // edge-on or clear: nothing shows
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (const Vector2 corner : {Vector2{-e, -e}, Vector2{e, -e}, Vector2{e, e}, Vector2{-e, e}}) {
        const PixelPoint p = map(corner);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    SDL_Rect box{};
    if (const ScratchResult r = Scratch(x0, y0, x1, y1, box); r != ScratchResult::Ready) return r == ScratchResult::Empty;
    const int left = box.x, top = box.y, w = box.w, h = box.h;
    // Texture coordinates in texels of each output pixel's centre: the inverse of `map`, with u
    // across from the left edge and v down from the top one.
    const float texelsX = static_cast<float>(made.width) / (2.0f * e);
    const float texelsY = static_cast<float>(made.height) / (2.0f * e);
    // One pixel to the right moves u and v by these.
    const float du = map.by / det * texelsX;
    const float dv = map.ay / det * texelsY;
    // Tinted pixels made already spare tinting each pixel again.
    const std::vector<uint32_t>* texels = &made.argb;
    bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (!white) {
        if (const Tint* tinted = TintFor(made, tint)) {
            texels = &tinted->argb;
            white = true;
        }
    }
    const float texW = static_cast<float>(made.width), texH = static_cast<float>(made.height);
    // The columns x of a row where start + x * step lies in 0..limit.
    const auto inside = [](float start, float step, float limit, float* from, float* to) {
        if (std::abs(step) < 1e-9f) {
            if (start < 0.0f || start >= limit) *to = -1.0f;
            return;
        }
        const float a = (0.0f - start) / step, b = (limit - start) / step;
        *from = std::max(*from, std::min(a, b));
        *to = std::min(*to, std::max(a, b));
    };
    for (int row = 0; row < h; ++row) {
        const float px = static_cast<float>(left) + 0.5f - map.cx;
        const float py = static_cast<float>(top + row) + 0.5f - map.cy;
        const float u0 = (map.by * px - map.bx * py) / det * texelsX + texW * 0.5f;
        const float v0 = -(-map.ay * px + map.ax * py) / det * texelsY + texH * 0.5f;
        float from = 0.0f, to = static_cast<float>(w);
        inside(u0, du, texW, &from, &to);
        inside(v0, dv, texH, &from, &to);
        uint32_t* out = &scratchPixels_[static_cast<size_t>(row * w)];
        // Clamped as floats first: a nearly still u or v puts the ends far beyond any int.
        const float width = static_cast<float>(w);
        const int x0 = std::clamp(static_cast<int>(std::ceil(std::clamp(from, 0.0f, width))), 0, w);
        const int x1 = std::clamp(static_cast<int>(std::ceil(std::clamp(to, 0.0f, width))), x0, w);
        std::fill(out, out + x0, 0u);
        std::fill(out + x1, out + w, 0u);
        for (int x = x0; x < x1; ++x) {
            // Clamped: the ends of the run may round a hair outside the texture.
            const int tu = std::clamp(static_cast<int>(u0 + du * static_cast<float>(x)), 0, made.width - 1);
            const int tv = std::clamp(static_cast<int>(v0 + dv * static_cast<float>(x)), 0, made.height - 1);
            uint32_t texel = (*texels)[static_cast<size_t>(tv * made.width + tu)];
            if (!white && texel) texel = Packed(Tinted(texel, tint));
            out[x] = texel;
        }
    }
    ShowScratch(box);
    return true;
}

bool RenderSystem::ResamplePolygon(Made& made, const PixelPoint& origin, const PixelPoint& across, const PixelPoint& up,
                                   const std::vector<Vector2>& local, Vector2 tiling, Vector2 offset, float minX,
                                   float maxY, SDL_Color tint) {
    const Affine map{across.x, across.y, up.x, up.y, origin.x, origin.y};
    const float det = map.ax * map.by - map.bx * map.ay;
    if (std::abs(det) < 1e-6f || tint.a == 0) return true;  // edge-on or clear: nothing shows
    pixels_.clear();
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (const Vector2& p : local) {
        const PixelPoint q = map(p);
        pixels_.push_back(q);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    SDL_Rect box{};
    if (const ScratchResult r = Scratch(x0, y0, x1, y1, box); r != ScratchResult::Ready) return r == ScratchResult::Empty;
    const int left = box.x, top = box.y, w = box.w, h = box.h;
    const std::vector<uint32_t>* texels = &made.argb;
    bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (!white) {
        if (const Tint* tinted = TintFor(made, tint)) {
            texels = &tinted->argb;
            white = true;
        }
    }
    const float texW = static_cast<float>(made.width), texH = static_cast<float>(made.height);
    // Output pixel (px, py) is local point ((by px' - bx py') / det, (ax py' - ay px') / det) with
    // px' = px - cx, py' = py - cy; texture units u across from the left of the bounds and v down
    // from their top, in copies.
    const float dlx = map.by / det, dly = -map.ay / det;  // local units per pixel to the right
    const float du = dlx * tiling.x, dv = -dly * tiling.y;
    const size_t n = pixels_.size();
    for (int row = 0; row < h; ++row) {
        uint32_t* out = &scratchPixels_[static_cast<size_t>(row) * static_cast<size_t>(w)];
        // The columns whose pixel centres the convex shape covers in this row.
        const float y = static_cast<float>(top + row) + 0.5f;
        float from = 1e30f, to = -1e30f;
        for (size_t k = 0; k < n; ++k) {
            const PixelPoint& a = pixels_[k];
            const PixelPoint& b = pixels_[(k + 1) % n];
            if ((a.y <= y) == (b.y <= y)) continue;
            const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            from = std::min(from, x);
            to = std::max(to, x);
        }
        // A row no edge crosses holds nothing; the ends are clamped as floats, so the conversion
        // to int is always defined.
        if (from > to) {
            std::fill(out, out + w, 0u);
            continue;
        }
        const float lo = static_cast<float>(left), hi = static_cast<float>(left + w);
        const int c0 = std::clamp(static_cast<int>(std::ceil(std::clamp(from - 0.5f, lo, hi))) - left, 0, w);
        const int c1 = std::clamp(static_cast<int>(std::ceil(std::clamp(to - 0.5f, lo, hi))) - left, c0, w);
        std::fill(out, out + c0, 0u);
        std::fill(out + c1, out + w, 0u);
        if (c1 <= c0) continue;
        const float px = static_cast<float>(left + c0) + 0.5f - map.cx, py = y - map.cy;
        const float lx = (map.by * px - map.bx * py) / det, ly = (map.ax * py - map.ay * px) / det;
        float u = (lx - minX) * tiling.x + offset.x;
        float v = (maxY - ly) * tiling.y - offset.y;
        for (int x = c0; x < c1; ++x, u += du, v += dv) {
            const int tu = std::clamp(static_cast<int>((u - std::floor(u)) * texW), 0, made.width - 1);
            const int tv = std::clamp(static_cast<int>((v - std::floor(v)) * texH), 0, made.height - 1);
            uint32_t texel = (*texels)[static_cast<size_t>(tv * made.width + tu)];
            if (!white && texel) texel = Packed(Tinted(texel, tint));
            out[x] = texel;
        }
    }
    ShowScratch(box);
    return true;
}

void RenderSystem::DrawMesh(const Renderer& r, const View& view, float alpha) {
    const Mesh* mesh = MeshLibrary::Find(r.mesh);
    if (!mesh) {
        WarnOnce("No mesh named", r.mesh);
        return;
    }
    const Transform& t = r.transform();
    const Transform::Pose pose = t.drawnPose();
    const Quaternion q = pose.rotation;
    const Vector3 s = t.lossyScale();
    const Vector3 pos = pose.position;
    pixels_.clear();
    depth_.clear();
    for (const Vector3& v : mesh->vertices) {
        const Vector3 w = pos + q * v.Scaled(s);
        pixels_.push_back(view.ToPixel(w.xy()));
        depth_.push_back(w.z);
    }
    // The camera looks along +z; light comes from the upper left, in front.
    const Vector3 toLight = Vector3{-0.35f, 0.55f, -0.76f} * (1.0f / Vector3{-0.35f, 0.55f, -0.76f}.magnitude());
    lit_.clear();
    for (size_t i = 0; i < mesh->faces.size(); ++i) {
        const Mesh::Face& f = mesh->faces[i];
        const Vector3 scaled{f.normal.x / (s.x == 0 ? 1 : s.x), f.normal.y / (s.y == 0 ? 1 : s.y),
                             f.normal.z / (s.z == 0 ? 1 : s.z)};
        Vector3 n = q * scaled;
        const float m = n.magnitude();
        if (m <= 0) continue;
        n = n * (1.0f / m);
        if (n.z >= 0) continue;  // faces away
        const float d = (depth_[static_cast<size_t>(f.a)] + depth_[static_cast<size_t>(f.b)] +
                         depth_[static_cast<size_t>(f.c)]) /
                        3.0f;
        const float diffuse = std::max(0.0f, n.x * toLight.x + n.y * toLight.y + n.z * toLight.z);
        // A little specular sheen towards the light, so the turning heart glints.
        const float sheen = std::pow(diffuse, 12.0f) * 0.35f;
        lit_.push_back({static_cast<int>(i), d, 0.45f + 0.55f * diffuse + sheen});
    }
    // Far faces first, so nearer ones cover them.
    std::sort(lit_.begin(), lit_.end(), [](const Lit& a, const Lit& b) { return a.depth > b.depth; });
    batch_->Use(nullptr);
    const Color base = r.material.color;
    for (const Lit& l : lit_) {
        const Mesh::Face& f = mesh->faces[static_cast<size_t>(l.face)];
        const auto lit = [&](float c) { return std::min(1.0f, c * l.light + std::max(0.0f, l.light - 1.0f)); };
        const SDL_Color c = ToSdl({lit(base.r), lit(base.g), lit(base.b), base.a * alpha});
        const int a = batch_->Vertex(pixels_[static_cast<size_t>(f.a)], c);
        const int b = batch_->Vertex(pixels_[static_cast<size_t>(f.b)], c);
        const int d = batch_->Vertex(pixels_[static_cast<size_t>(f.c)], c);
        batch_->Triangle(a, b, d);
    }
}

void RenderSystem::DrawCanvas(const Scene& scene, int width, int height) {
    elements_.clear();
    for (const auto& o : scene.objects()) {
        if (!Visible(*o) || !o->GetComponent<RectTransform>()) continue;
        const Canvas* canvas = nullptr;
        for (const Transform* t = &o->transform(); t && !canvas; t = t->parent()) {
            canvas = t->gameObject().GetComponent<Canvas>();
        }
        if (!canvas || !canvas->enabled()) continue;
        elements_.push_back({o.get(), canvas, canvas->sortingOrder, static_cast<int>(elements_.size())});
    }
    std::sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    // The element the pointer holds down is drawn pressed.
    const Component* held = const_cast<Scene&>(scene).uiInput().pressed();
    const GameObject* heldObject = held && held->attached() ? &held->gameObject() : nullptr;
    // The element with the keyboard's focus wears a gold ring.
    const Component* focus = const_cast<Scene&>(scene).uiInput().focused();
    const GameObject* focusObject = focus && focus->attached() ? &focus->gameObject() : nullptr;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (const Element& e : elements_) {
        const Vector2 ref = e.canvas->referenceResolution;
        const float unit = std::min(w / ref.x, h / ref.y);
        const float ox = (w - ref.x * unit) * 0.5f;
        const float oy = (h - ref.y * unit) * 0.5f;
        const Rect rect = e.object->GetComponent<RectTransform>()->WorldRect();
        const float x = ox + rect.x * unit;
        const float y = h - (oy + (rect.y + rect.height) * unit);
        const float rw = rect.width * unit;
        const float rh = rect.height * unit;
        const Image* image = e.object->GetComponent<Image>();
        if (e.object == focusObject) {
            const float ring = 7.0f * unit + 2.0f;
            const float radius = (image ? image->cornerRadius * unit : 0.0f) + ring;
            DrawRoundedRect(x - ring, y - ring, rw + 2 * ring, rh + 2 * ring, std::min(radius, (rh + 2 * ring) * 0.5f),
                            kFocusRing);
        }
        if (image && image->enabled()) {
            DrawImage(*e.object, x, y, rw, rh, unit, e.object == heldObject);
        }
        if (const Text* label = e.object->GetComponent<Text>(); label && label->enabled() && !label->text.empty()) {
            batch_->Flush();
            TextStyle style;
            style.pixelSize = static_cast<int>(std::lround(label->fontSize * unit));
            style.color = label->color;
            style.bold = label->bold;
            style.alignment = label->alignment;
            style.wrapWidth = static_cast<int>(rw);
            text_->Draw(renderer_, label->text, style, x, y, rw, rh);
            ++stats_.labels;
        }
    }
}

void RenderSystem::DrawImage(const GameObject& o, float x, float y, float w, float h, float unit, bool held) {
    const Image& image = *o.GetComponent<Image>();
    Color color = image.color;
    if (const Button* button = o.GetComponent<Button>(); button && !button->interactable) {
        color = {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a * 0.5f};
    } else if (held) {
        color = {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, color.a};
    }
    if (color.a <= 0.0f || w <= 0.0f || h <= 0.0f) return;
    if (!image.icon.empty()) {
        const Icon& icon = IconShapes::Get(image.icon);
        if (icon.empty()) {
            WarnOnce("No icon named", image.icon);
            return;
        }
        const float size = std::min(w, h);
        const float left = x + (w - size) * 0.5f;
        const float top = y + (h - size) * 0.5f;
        const SDL_Color c = ToSdl(color);
        if (software_) {
            // Rasterised once at its size and copied: its curves are many small triangles.
            const int pixels = std::max(1, static_cast<int>(std::lround(size)));
            if (Made* mask = IconMask(image.icon, icon, pixels)) {
                CopyPixels(*mask, c, {0, 0, pixels, pixels}, static_cast<int>(std::lround(left)),
                           static_cast<int>(std::lround(top)));
                return;
            }
        }
        for (size_t i = 0; i < icon.outlines.size(); ++i) {
            const Outline2D& outline = icon.outlines[i];
            pixels_.clear();
            for (const Vector2& p : outline) pixels_.push_back({left + p.x * size, top + (1.0f - p.y) * size});
            colors_.assign(pixels_.size(), c);
            batch_->FillPolygon(pixels_, colors_, icon.triangles[i], antialias_);
        }
        return;
    }
    const float radius = std::min(image.cornerRadius * unit, std::min(w, h) * 0.5f);
    if (radius < 0.5f) {
        FillRect(x, y, w, h, color);
    } else {
        DrawRoundedRect(x, y, w, h, radius, color);
    }
}

void RenderSystem::DrawRoundedRect(float x, float y, float w, float h, float radius, const Color& color) {
    // Whole pixels, so the three bands and four corners neither overlap nor leave gaps.
    const float x0 = std::round(x), y0 = std::round(y), x1 = std::round(x + w), y1 = std::round(y + h);
    const float r = std::max(1.0f, std::min(std::round(radius), std::floor(std::min(x1 - x0, y1 - y0) * 0.5f)));
    FillRect(x0 + r, y0, x1 - x0 - 2 * r, y1 - y0, color);
    FillRect(x0, y0 + r, r, y1 - y0 - 2 * r, color);
    FillRect(x1 - r, y0 + r, r, y1 - y0 - 2 * r, color);
    // A disc of exactly the corners' size, so each corner shows its texels one to one.
    const int pad = ProceduralTextures::kDiscPadding;
    const int size = 2 * static_cast<int>(r) + 2 * pad;
    Made* made = ExactDisc(size);
    if (!made) return;
    const SDL_Color c = ToSdl(color);
    if (software_) {
        const int q = static_cast<int>(r), half = size / 2;
        const int left = static_cast<int>(x0), top = static_cast<int>(y0);
        const int right = static_cast<int>(x1) - q, bottom = static_cast<int>(y1) - q;
        CopyPixels(*made, c, {pad, pad, q, q}, left, top);
        CopyPixels(*made, c, {half, pad, q, q}, right, top);
        CopyPixels(*made, c, {half, half, q, q}, right, bottom);
        CopyPixels(*made, c, {pad, half, q, q}, left, bottom);
        return;
    }
    batch_->Use(Sdl(*made));
    const SDL_Color colors[4] = {c, c, c, c};
    // Each corner shows the matching quarter of the disc, from its edge (inside the clear border) to its centre.
    const float a = static_cast<float>(pad) / static_cast<float>(size);
    const float b = 1.0f - a;
    const struct {
        float px, py, u0, u1, v0, v1;
    } corners[4] = {{x0, y0, a, 0.5f, a, 0.5f},
                    {x1 - r, y0, 0.5f, b, a, 0.5f},
                    {x1 - r, y1 - r, 0.5f, b, 0.5f, b},
                    {x0, y1 - r, a, 0.5f, 0.5f, b}};
    for (const auto& k : corners) {
        const PixelPoint p[4] = {{k.px, k.py}, {k.px + r, k.py}, {k.px + r, k.py + r}, {k.px, k.py + r}};
        const float u[4] = {k.u0, k.u1, k.u1, k.u0};
        const float v[4] = {k.v0, k.v0, k.v1, k.v1};
        batch_->Quad(p, colors, u, v);
    }
}

void RenderSystem::FillRect(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0) return;
    const SDL_Color sc = ToSdl(c);
    if (direct_ && sc.a < 255) {
        // The renderer's own rectangle: corners cut to whole pixels towards zero, at least one
        // pixel each way.
        BlendFill({static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(w), 1),
                   std::max(static_cast<int>(h), 1)},
                  sc);
        return;
    }
    batch_->Flush();
    SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &rect);
}


SDL_Surface* RenderSystem::DirectTarget() const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* target = surface_;
    if (!target) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        target = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!target || target->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target)) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != target->w || h != target->h) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (sx != 1.0f || sy != 1.0f || viewport.x != 0 || viewport.y != 0) return nullptr;
    return target;
}

void RenderSystem::FlushQueued() {
    batch_->Flush();
    SDL_RenderFlush(renderer_);
}

SDL_Rect RenderSystem::DirectBounds() const {
    if (clipped_) return {clipLeft_, clipTop_, clipRight_ - clipLeft_, clipBottom_ - clipTop_};
    return {0, 0, direct_->w, direct_->h};
}

uint32_t* RenderSystem::DirectRow(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct_->pixels) +
                                       static_cast<ptrdiff_t>(y) * direct_->pitch);
}

void RenderSystem::BlendFill(const SDL_Rect& r, SDL_Color c) {
    const SDL_Rect bounds = DirectBounds();
    SDL_Rect area{};
    if (c.a == 0 || !SDL_IntersectRect(&r, &bounds, &area)) return;
    FlushQueued();
    // SDL's blended fill: the colour premultiplied by its alpha, added to each channel of the
    // pixel times (255 - alpha) / 255 rounded down.
    const uint32_t a = c.a;
    const uint32_t redBlue = ((c.r * a / 255) << 16) | (c.b * a / 255);
    const uint32_t green = c.g * a / 255;
    const int left = area.x, width = area.w, bottom = area.y + area.h;
    for (int y = area.y; y < bottom; ++y) BlendRow(DirectRow(y) + left, width, 255 - a, redBlue, green);
}

namespace {
/// Tints remembered for each made texture.
constexpr size_t kTints = 6;

/// Rectangles that hold every pixel of `argb` that is not clear and overlap nowhere: the bounds of
/// each patch of touching pixels, joined where bounds meet. A starry texture gives a small square a
/// star, an opaque one a single rectangle.
std::vector<RenderSystem::PixelRect> SolidParts(const std::vector<uint32_t>& argb, int width, int height) {
    using Rect = RenderSystem::PixelRect;
    std::vector<Rect> parts;
    std::vector<uint8_t> seen(argb.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (seen[static_cast<size_t>(start)] || !(argb[static_cast<size_t>(start)] >> 24)) continue;
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        seen[static_cast<size_t>(start)] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    const size_t k = static_cast<size_t>(ny * width + nx);
                    if (seen[k] || !(argb[k] >> 24)) continue;
                    seen[k] = 1;
                    stack.push_back(static_cast<int>(k));
                }
            }
        }
        parts.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    // Past a few hundred patches, joining them would take longer than it saves: one rectangle.
    if (parts.size() > 256) {
        Rect all = parts.front();
        for (const Rect& r : parts) {
            const int x0 = std::min(all.x, r.x), y0 = std::min(all.y, r.y);
            all = {x0, y0, std::max(all.x + all.w, r.x + r.w) - x0, std::max(all.y + all.h, r.y + r.h) - y0};
        }
        return {all};
    }
    // Overlapping bounds would draw their shared pixels twice. Near ones are joined too: a copy
    // costs the renderer about as much as blending a few hundred more pixels.
    constexpr long kCopyPixels = 192;
    const auto area = [](const Rect& r) { return static_cast<long>(r.w) * static_cast<long>(r.h); };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < parts.size() && !joined; ++i) {
            for (size_t j = i + 1; j < parts.size() && !joined; ++j) {
                const Rect& a = parts[i];
                const Rect& b = parts[j];
                const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
                const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
                const Rect both{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
                if (!overlap && area(both) - area(a) - area(b) > kCopyPixels) continue;
                parts[i] = both;
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
    return parts;
}
}  // namespace

RenderSystem::Tint* RenderSystem::TintFor(Made& made, SDL_Color tint) {
    const uint32_t color = Packed(tint);
    Tint* slot = nullptr;
    for (Tint& t : made.tints) {
        if (t.color == color) slot = &t;
    }
    if (slot) {
        if (!slot->argb.empty()) {
            slot->lastFrame = frame_;
            return slot;
        }
        if (slot->lastFrame == frame_) return nullptr;
        const bool running = slot->lastFrame + 1 == frame_;
        slot->lastFrame = frame_;
        if (!running) return nullptr;
        slot->argb = PixelsOf(made);
        for (uint32_t& px : slot->argb) px = Packed(Tinted(px, tint));
        if (!direct_) {
            slot->texture = Upload(renderer_, made.width, made.height, slot->argb.data(), !software_);
            if (!slot->texture) {
                slot->argb = {};
                return nullptr;
            }
        }
        return slot;
    }
    // A new tint takes a free place, or that of the tint asked for longest ago if it was not
    // drawn in this frame or the one before (a fading colour asks for a new tint every frame).
    if (made.tints.size() < kTints) {
        made.tints.push_back({color, nullptr, frame_, {}});
        return nullptr;
    }
    Tint* oldest = &made.tints.front();
    for (Tint& t : made.tints) {
        if (t.lastFrame < oldest->lastFrame) oldest = &t;
    }
    if (oldest->lastFrame + 1 >= frame_) return nullptr;
    if (oldest->texture) SDL_DestroyTexture(oldest->texture);
    oldest->color = color;
    oldest->texture = nullptr;
    oldest->lastFrame = frame_;
    oldest->argb = {};
    return nullptr;
}

SDL_Texture* RenderSystem::TintedTexture(Made& made, SDL_Color tint) {
    Tint* t = TintFor(made, tint);
    if (!t) return nullptr;
    if (!t->texture) t->texture = Upload(renderer_, made.width, made.height, t->argb.data(), !software_);
    return t->texture;
}

void RenderSystem::DirectCopy(const Made& made, const std::vector<uint32_t>& argb, bool opaque, const PixelRect& source,
                              int x, int y) {
    FlushQueued();
    const SDL_Rect bounds = DirectBounds();
    const int dx = x - source.x, dy = y - source.y;
    for (const PixelRect& part : made.solid) {
        const int x0 = std::max(std::max(part.x, source.x), bounds.x - dx);
        const int y0 = std::max(std::max(part.y, source.y), bounds.y - dy);
        const int x1 = std::min(std::min(part.x + part.w, source.x + source.w), bounds.x + bounds.w - dx);
        const int y1 = std::min(std::min(part.y + part.h, source.y + source.h), bounds.y + bounds.h - dy);
        if (x1 <= x0 || y1 <= y0) continue;
        for (int row = y0; row < y1; ++row) {
            const uint32_t* from = Row(made, argb, row) + x0;
            uint32_t* to = DirectRow(row + dy) + x0 + dx;
            if (opaque) {
                std::copy_n(from, x1 - x0, to);
            } else {
                BlendPixels(from, to, x1 - x0);
            }
        }
    }
}

void RenderSystem::CopyPixels(Made& made, SDL_Color tint, const PixelRect& source, int x, int y) {
    if (tint.a == 0) return;
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (direct_) {
        const Tint* tinted = white ? nullptr : TintFor(made, tint);
        if (white || tinted) {
            DirectCopy(made, white ? made.argb : tinted->argb, made.opaque && tint.a == 255, source, x, y);
            return;
        }
    }
    SDL_Texture* texture = white ? Sdl(made) : TintedTexture(made, tint);
    const bool modulate = !texture;
    if (modulate) {
        // The renderer takes the texture's colour as each copy is queued; triangles gathered
        // before go first, as the renderer may tint their texture its own way.
        batch_->Flush();
        texture = Sdl(made);
        if (!texture) return;
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
    }
    // Opaque pixels at full alpha replace what is under them: the plain copy is many times
    // faster than the blending one and gives the same pixels.
    const bool replace = made.opaque && tint.a == 255;
    if (replace) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const int dx = x - source.x, dy = y - source.y;
    for (const PixelRect& part : made.solid) {
        const int x0 = std::max(std::max(part.x, source.x), clipLeft_ - dx);
        const int y0 = std::max(std::max(part.y, source.y), clipTop_ - dy);
        const int x1 = std::min(std::min(part.x + part.w, source.x + source.w), clipRight_ - dx);
        const int y1 = std::min(std::min(part.y + part.h, source.y + source.h), clipBottom_ - dy);
        if (x1 <= x0 || y1 <= y0) continue;
        batch_->Copy(texture, {x0, y0, x1 - x0, y1 - y0}, {x0 + dx, y0 + dy, x1 - x0, y1 - y0});
    }
    if (replace) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (modulate) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
}

RenderSystem::Made* RenderSystem::IconMask(std::string_view name, const Icon& icon, int size) {
    if (auto it = icons_.find(MadeKeyView{name, size, false}); it != icons_.end()) {
        it->second.lastUsed = frame_;
        return it->second.ready ? &it->second : nullptr;
    }
    auto [it, added] = icons_.emplace(MadeKey{std::string(name), size, false}, Made{});
    return Keep(it->second, CoverageMask::Fill(icon.outlines, size));
}

SDL_Texture* RenderSystem::DiscTexture(float pixels, int* size) {
    // Sizes a factor of 1.5 apart: a disc is never drawn much smaller than it was made.
    static constexpr int kSizes[] = {12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};
    *size = kSizes[std::size(kSizes) - 1];
    for (int k : kSizes) {
        if (static_cast<float>(k - 2 * ProceduralTextures::kDiscPadding) >= pixels) {
            *size = k;
            break;
        }
    }
    if (auto it = discs_.find(*size); it != discs_.end()) return it->second;
    SDL_Texture* t = Upload(renderer_, ProceduralTextures::Disc(*size), !software_);
    discs_[*size] = t;
    return t;
}

RenderSystem::Made* RenderSystem::ExactDisc(int size) {
    size = std::clamp(size, 4, 2048);
    if (auto it = exactDiscs_.find(size); it != exactDiscs_.end()) {
        it->second.lastUsed = frame_;
        return it->second.ready ? &it->second : nullptr;
    }
    return Keep(exactDiscs_[size], ProceduralTextures::Disc(size));
}

RenderSystem::Made* RenderSystem::Stretched(Made& made, int height) {
    if (height <= 0 || height > 8192 || made.width <= 0 || made.height <= 0 || made.rowsOf) return nullptr;
    for (Made& s : made.stretched) {
        if (s.height == height) return s.ready ? &s : nullptr;
    }
    // A shape that keeps changing height would make a copy every frame: a few heights are kept.
    constexpr size_t kHeights = 4;
    if (made.stretched.size() >= kHeights) {
        Destroy(made.stretched.front());
        made.stretched.erase(made.stretched.begin());
    }
    // The texture row under the centre of each drawn row.
    std::vector<int> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = std::min(made.height - 1, static_cast<int>((static_cast<float>(y) + 0.5f) *
                                                                                   static_cast<float>(made.height) /
                                                                                   static_cast<float>(height)));
    }
    if (direct_ && made.filled) {
        // Its rows are the texture's own rows, none of them clear: what Keep would find in a
        // copy is known without making one.
        made.stretched.emplace_back();
        Made& s = made.stretched.back();
        s.lastUsed = frame_;
        s.ready = true;
        s.width = made.width;
        s.height = height;
        s.filled = true;
        s.opaque = made.opaque;
        s.solid = {{0, 0, made.width, height}};
        s.tints.reserve(kTints);
        s.rowsOf = &made;
        s.rows = std::move(rows);
        return &s;
    }
    Pixels p{made.width, height, std::vector<uint32_t>(static_cast<size_t>(made.width) * static_cast<size_t>(height))};
    for (int y = 0; y < height; ++y) {
        std::copy_n(made.argb.begin() + static_cast<std::ptrdiff_t>(rows[static_cast<size_t>(y)]) * made.width,
                    made.width, p.argb.begin() + static_cast<std::ptrdiff_t>(y) * made.width);
    }
    made.stretched.emplace_back();
    Made* stretched = Keep(made.stretched.back(), std::move(p));
    if (stretched && direct_ && !stretched->texture) {
        // Drawn straight from the texture's own rows: no copy of the pixels is kept.
        stretched->argb = {};
        stretched->rowsOf = &made;
        stretched->rows = std::move(rows);
    }
    return stretched;
}

RenderSystem::Made* RenderSystem::Keep(Made& made, Pixels p) {
    made.lastUsed = frame_;
    if (p.empty()) return nullptr;
    // Where pixels are written into the picture directly, the renderer's copy is made only if a
    // path that needs it comes (a tint being faded in).
    if (!direct_) made.texture = Upload(renderer_, p, !software_);
    made.ready = direct_ || made.texture;
    made.width = p.width;
    made.height = p.height;
    if (software_) {
        // A texture with no clear pixel is one patch as large as itself (earth, a sky): the
        // search for patches, with its map of seen pixels, is not needed.
        made.filled = std::all_of(p.argb.begin(), p.argb.end(), [](uint32_t px) { return (px >> 24) != 0; });
        made.solid = made.filled ? std::vector<PixelRect>{{0, 0, p.width, p.height}} : SolidParts(p.argb, p.width, p.height);
        made.opaque = std::all_of(p.argb.begin(), p.argb.end(), [](uint32_t px) { return (px >> 24) == 0xFF; });
        made.tints.reserve(kTints);
    }
    made.argb = std::move(p.argb);
    return made.ready ? &made : nullptr;
}

SDL_Texture* RenderSystem::Sdl(Made& made) {
    if (!made.texture && made.ready) {
        if (made.rowsOf) {
            const std::vector<uint32_t> pixels = PixelsOf(made);
            made.texture = Upload(renderer_, made.width, made.height, pixels.data(), !software_);
        } else {
            made.texture = Upload(renderer_, made.width, made.height, made.argb.data(), !software_);
        }
    }
    return made.texture;
}

const uint32_t* RenderSystem::Row(const Made& made, const std::vector<uint32_t>& argb, int y) {
    if (made.rowsOf && &argb == &made.argb) {
        return made.rowsOf->argb.data() + static_cast<ptrdiff_t>(made.rows[static_cast<size_t>(y)]) * made.width;
    }
    return argb.data() + static_cast<ptrdiff_t>(y) * made.width;
}

std::vector<uint32_t> RenderSystem::PixelsOf(const Made& made) {
    if (!made.rowsOf) return made.argb;
    std::vector<uint32_t> pixels(static_cast<size_t>(made.width) * static_cast<size_t>(made.height));
    for (int y = 0; y < made.height; ++y) {
        std::copy_n(Row(made, made.argb, y), made.width, pixels.begin() + static_cast<ptrdiff_t>(y) * made.width);
    }
    return pixels;
}

int RenderSystem::PaintedWidth(std::string_view name, float drawnWidth) const {
    if (!library_ || !library_->IsPainted(name)) return 0;
    // Smooth scaling hides a size a little off. The software renderer gets a painting of the
    // size it draws, rounded up so that whole-pixel copies of a repeating texture never leave
    // a gap, and copies it unscaled.
    // Past kExactWidth (a texture grown on screen) the sizes are a few percent apart, as they
    // are for smooth scaling, so a growing texture is not painted at every pixel of its growth.
    if (!software_) return TextureLibrary::Step(drawnWidth);
    const float d = std::clamp(drawnWidth, static_cast<float>(TextureLibrary::kMinWidth),
                               static_cast<float>(TextureLibrary::kMaxWidth));
    const int grain = d <= kExactWidth ? 1 : static_cast<int>(d / 32.0f);
    return std::clamp(static_cast<int>(std::ceil((d - 0.01f) / static_cast<float>(grain))) * grain,
                      TextureLibrary::kMinWidth, TextureLibrary::kMaxWidth);
}

RenderSystem::Made* RenderSystem::KeepPainting(std::string_view name, int width, AheadPainting& p) {
    TextureImage image = p.Finish();
    auto [it, added] = textures_.emplace(MadeKey{std::string(name), width, false}, Made{});
    if (!added) return it->second.ready ? &it->second : nullptr;
    Made* made = Keep(it->second, Pixels{image.width, image.height, std::move(image.pixels)});
    if (!made) WarnOnce("No texture named", name);
    return made;
}

void RenderSystem::PaintAhead(int pictureHeight) {
    if (!library_ || library_->ahead().empty()) return;
    if (pictureHeight != aheadHeight_ || libraryRevision_ != aheadRevision_) {
        aheadHeight_ = pictureHeight;
        aheadRevision_ = libraryRevision_;
        for (auto& [key, made] : textures_) made.ahead = false;
        for (const TextureLibrary::Ahead& a : library_->ahead()) {
            const int width = PaintedWidth(a.name, a.pictureHeights * static_cast<float>(pictureHeight));
            if (auto it = textures_.find(MadeKeyView{a.name, width, false}); it != textures_.end()) {
                it->second.ahead = true;
                continue;
            }
            const bool started = std::any_of(ahead_.begin(), ahead_.end(), [&](const auto& p) {
                return p->name == a.name && p->width == width;
            });
            if (started) continue;
            auto p = std::make_unique<AheadPainting>();
            p->name = a.name;
            p->width = width;
            if (!aheadBetweenFrames_) {
                p->done = platform::Background(
                    [painting = library_->Start(a.name, width)]() mutable {
                        painting.Continue(1 << 30);
                        return painting.Take();
                    });
            } else {
                p->painting = library_->Start(a.name, width);
            }
            ahead_.push_back(std::move(p));
        }
    }
    if (ahead_.empty()) return;
    // Without threads a few milliseconds of each frame go to the painting at the front.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        AheadPainting& p = **it;
        bool finished = false;
        if (p.done.valid()) {
            finished = p.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        } else if (frame_ > 1) {  // the first frame goes on screen as soon as it can
            while (!p.painting.done() && std::chrono::steady_clock::now() < until) p.painting.Continue(4);
            finished = p.painting.done();
        }
        if (!finished) {
            ++it;
            continue;
        }
        const std::string name = p.name;
        const int width = p.width;
        if (Made* made = KeepPainting(name, width, p)) made->ahead = true;
        it = ahead_.erase(it);
    }
    stats_.paintingAhead = static_cast<int>(ahead_.size());
}

RenderSystem::Made* RenderSystem::Texture(std::string_view name, float drawnWidth, bool disc) {
    const bool game = library_ && library_->Has(name);
    const int width = game ? PaintedWidth(name, drawnWidth) : 0;
    if (auto it = textures_.find(MadeKeyView{name, width, disc}); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.ready ? &it->second : nullptr;
    }
    if (!disc) {
        // Wanted before its painting ahead is done: the rest of it is painted now.
        for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
            if ((*it)->name != name || (*it)->width != width) continue;
            std::unique_ptr<AheadPainting> p = std::move(*it);
            ahead_.erase(it);
            return KeepPainting(name, width, *p);
        }
    }
    Pixels p;
    if (game) {
        TextureImage image = library_->Paint(name, width);
        p = {image.width, image.height, std::move(image.pixels)};
    } else {
        p = ProceduralTextures::Make(name);
    }
    if (!p.empty() && disc) CutToDisc(p);
    // Kept even when nothing was made, so a name nobody knows is not looked for every frame.
    auto [it, added] = textures_.emplace(MadeKey{std::string(name), width, disc}, Made{});
    Made* made = Keep(it->second, std::move(p));
    if (!made) WarnOnce("No texture named", name);
    return made;
}

namespace {
/// Bytes a made texture holds: its pixels here and in the renderer, its stretched copies and tints.
size_t Bytes(const std::vector<uint32_t>& argb, const SDL_Texture* copy) {
    return argb.size() * sizeof(uint32_t) * (copy ? 2 : 1);
}
}  // namespace

size_t RenderSystem::MadeBytes(const Made& made) {
    size_t bytes = Bytes(made.argb, made.texture) + made.solid.size() * sizeof(PixelRect) + made.rows.size() * sizeof(int);
    if (made.rowsOf && made.texture) bytes += static_cast<size_t>(made.width) * static_cast<size_t>(made.height) * 4;
    for (const Made& s : made.stretched) bytes += MadeBytes(s);
    for (const Tint& t : made.tints) bytes += Bytes(t.argb, t.texture);
    return bytes;
}

void RenderSystem::ForgetUnused() {
    // A shape that grows paints a texture at each size it passes through (a burst, dozens of
    // them in half a second): past kKeptBytes (8 MB), textures not drawn in this frame or the last go,
    // the longest unused first. Those painted ahead stay.
    size_t bytes = 0;
    for (const auto& [key, made] : textures_) bytes += MadeBytes(made);
    while (bytes > kKeptBytes) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            const Made& m = it->second;
            if (m.ahead || m.lastUsed + 1 >= frame_) continue;
            if (oldest == textures_.end() || m.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == textures_.end()) break;
        const size_t freed = MadeBytes(oldest->second);
        bytes -= freed;
        released_ += freed;
        Destroy(oldest->second);
        textures_.erase(oldest);
    }
    stats_.textureBytes = bytes;
    // Sizes a window was dragged through, or a shape grew through, are not kept for ever.
    if (frame_ % 60 != 0) return;
#if defined(__GLIBC__)
    // The C library keeps freed pages of the heap as they are; after a few megabytes of textures
    // went, they go back to the system, so the freed room does not stay counted against the game.
    if (released_ >= (2u << 20)) {
        malloc_trim(0);
        released_ = 0;
    }
#endif
    const auto sweep = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.lastUsed + kForgetFrames < frame_ && !it->second.ahead) {
                released_ += MadeBytes(it->second);
                Destroy(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(textures_);
    sweep(icons_);
    sweep(exactDiscs_);
}

}  // namespace engine
