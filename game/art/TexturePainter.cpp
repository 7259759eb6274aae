#include "art/TexturePainter.h"

// Design note. Each painter works in the texture's own pixels: shapes are measured as signed
// distances in pixels and covered over one pixel, so a texture painted at the size it is drawn has
// smooth edges at any window size. Textures that a polygon cuts (earth, patterns, the rhombus gem)
// are painted edge to edge, so the outline's fringe finds the shape's colour at its edge.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace twinfall {

using engine::TextureImage;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Paint {
    float r = 0, g = 0, b = 0, a = 0;
};

Paint Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

Paint Mix(Paint p, Paint q, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Paint Scaled(Paint p, float k) { return {p.r * k, p.g * k, p.b * k, p.a}; }

/// `src` laid over `dst`, both with straight alpha.
Paint Over(Paint dst, Paint src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 1e-6f) return {};
    const auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

Paint WithAlpha(Paint p, float a) { return {p.r, p.g, p.b, p.a * std::clamp(a, 0.0f, 1.0f)}; }

uint32_t Pack(Paint p) {
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (byte(p.a) << 24) | (byte(p.r) << 16) | (byte(p.g) << 8) | byte(p.b);
}

/// Coverage of a pixel whose centre lies `d` pixels outside an edge (negative inside).
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

/// Smooth value noise on a grid of `cells` across that repeats every `period` cells in x.
float Noise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, j, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// Rows row0 up to row1 of a texture `width` across, into `out`.
template <class F>
void PaintRows2D(int width, int row0, int row1, uint32_t* out, F&& pixel) {
    for (int y = row0; y < row1; ++y) {
        for (int x = 0; x < width; ++x) {
            *out++ = Pack(pixel(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
}

template <class F>
TextureImage Paint2D(int width, int height, F&& pixel) {
    TextureImage image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels[static_cast<size_t>(y * width + x)] =
                Pack(pixel(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
    return image;
}

/// Distance in pixels from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by, float* along = nullptr) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    if (along) *along = t;
    return std::hypot(px - (ax + dx * t), py - (ay + dy * t));
}

/// A shaded ball filling the square: light from the upper left, a rim of reflected light, a
/// bright spot, and two eyes. `slant` tilts the eyes (a frown for the demon).
TextureImage Ball(int width, int height, Paint light, Paint mid, Paint dark, float slant) {
    const float w = static_cast<float>(width);
    const float c = w * 0.5f, r = w * 0.5f;
    return Paint2D(width, height, [&](float x, float y) {
        const float dx = x - c, dy = y - c;
        const float d = std::hypot(dx, dy);
        // Body: from the light spot at the upper left to the dark rim.
        const float fromLight = std::hypot(x - w * 0.36f, y - w * 0.32f) / (w * 0.8f);
        Paint p = fromLight < 0.45f ? Mix(light, mid, fromLight / 0.45f) : Mix(mid, dark, (fromLight - 0.45f) / 0.55f);
        // Reflected light along the lower right rim.
        const float rim = Smooth(0.70f, 0.98f, d / r) * Smooth(-0.2f, 0.8f, (dx + dy) / (1.4142f * r));
        p = Mix(p, light, rim * 0.35f);
        // Specular spot.
        const float spot = std::hypot(x - w * 0.33f, y - w * 0.28f) / (w * 0.11f);
        p = Mix(p, Rgb(1, 1, 1), (1.0f - Smooth(0.4f, 1.0f, spot)) * 0.85f);
        // Eyes: two small dark ovals, each with a glint.
        for (int side = -1; side <= 1; side += 2) {
            const float ex = c + static_cast<float>(side) * w * 0.15f, ey = c + w * 0.02f;
            const float ox = (x - ex) / (w * 0.055f);
            const float oy = (y - ey + static_cast<float>(side) * slant * (x - ex)) / (w * 0.085f);
            const float e = std::hypot(ox, oy);
            const float eye = Cover((e - 1.0f) * w * 0.06f);
            p = Mix(p, Rgb(0.10f, 0.04f, 0.08f), eye);
            const float g = std::hypot(x - (ex - w * 0.018f), y - (ey - w * 0.03f)) / (w * 0.022f);
            p = Mix(p, Rgb(1, 1, 1), eye * Cover((g - 1.0f) * w * 0.022f));
        }
        p.a = Cover(d - r + 0.5f);
        return p;
    });
}

}  // namespace

TextureImage TexturePainter::Angel(int width, int height) {
    return Ball(width, height, Rgb(1.0f, 0.99f, 0.93f), Rgb(1.0f, 0.90f, 0.62f), Rgb(0.86f, 0.62f, 0.22f), 0.0f);
}

TextureImage TexturePainter::Demon(int width, int height) {
    return Ball(width, height, Rgb(1.0f, 0.50f, 0.45f), Rgb(0.82f, 0.10f, 0.16f), Rgb(0.40f, 0.02f, 0.07f), 0.55f);
}

TextureImage TexturePainter::Halo(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float cx = w * 0.5f, cy = h * 0.5f, rx = w * 0.40f, ry = h * 0.30f, thick = w * 0.045f;
    return Paint2D(width, height, [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float q = std::hypot(dx / rx, dy / ry);
        // Distance to the ellipse along the ray from the centre, in pixels.
        const float along = q > 1e-4f ? std::hypot(dx, dy) / q : std::min(rx, ry);
        const float d = std::abs(q - 1.0f) * along;
        const float ring = Cover(d - thick);
        const float glow = std::exp(-(d * d) / (thick * thick * 9.0f)) * 0.45f;
        // The far side of the ring is a little darker: it is seen from below.
        Paint p = Mix(Rgb(1.0f, 0.97f, 0.70f), Rgb(0.98f, 0.74f, 0.22f), dy < 0 ? 0.7f : 0.2f);
        p.a = std::max(ring, glow);
        return p;
    });
}

TextureImage TexturePainter::Horns(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return Paint2D(width, height, [&](float x, float y) {
        Paint out{};
        for (int side = -1; side <= 1; side += 2) {
            // A curved horn from its base on the ball to a tip out and up.
            const float sx = static_cast<float>(side);
            const float bx = w * 0.5f + sx * w * 0.25f, by = h * 1.0f;
            const float mx = w * 0.5f + sx * w * 0.36f, my = h * 0.55f;
            const float tx = w * 0.5f + sx * w * 0.30f, ty = h * 0.06f;
            float best = 1e9f, bestT = 0;
            constexpr int kSteps = 16;
            float px = bx, py = by;
            for (int i = 1; i <= kSteps; ++i) {
                const float t = static_cast<float>(i) / kSteps;
                const float qx = (1 - t) * (1 - t) * bx + 2 * (1 - t) * t * mx + t * t * tx;
                const float qy = (1 - t) * (1 - t) * by + 2 * (1 - t) * t * my + t * t * ty;
                float a = 0;
                const float d = SegmentDistance(x, y, px, py, qx, qy, &a);
                const float tt = (static_cast<float>(i - 1) + a) / kSteps;
                const float radius = w * 0.11f * (1.0f - tt * 0.9f);
                if (d - radius < best) {
                    best = d - radius;
                    bestT = tt;
                }
                px = qx;
                py = qy;
            }
            const float coverage = Cover(best);
            if (coverage <= 0) continue;
            Paint p = Mix(Rgb(0.50f, 0.08f, 0.10f), Rgb(0.95f, 0.80f, 0.70f), Smooth(0.5f, 1.0f, bestT));
            // Light on the inner side of the curve.
            p = Mix(p, Rgb(0.95f, 0.55f, 0.50f), Smooth(0.0f, 1.0f, -sx * (x - w * 0.5f - sx * w * 0.31f) / (w * 0.08f)) * 0.35f);
            p.a = coverage;
            out = Over(out, p);
        }
        return out;
    });
}

TextureImage TexturePainter::Earth(int width, int height) {
    TextureImage image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    EarthRows(width, height, 0, height, image.pixels.data());
    return image;
}

void TexturePainter::EarthRows(int width, int /*height*/, int row0, int row1, uint32_t* rows) {
    // Four units across, twelve down: `unit` pixels a world unit.
    const float w = static_cast<float>(width);
    const float unit = w / 4.0f;
    PaintRows2D(width, row0, row1, rows, [&](float x, float y) {
        const float ux = x / unit, uy = y / unit;  // world units from the top-left corner
        // Grass: a band of 0.3 units with a wavy lower edge and a bright top.
        const float wave = 0.30f + 0.05f * std::sin(ux * 2.0f * kPi * 3.0f) +
                           0.05f * (Noise(ux * 6.0f, 0.5f, 24, 11) - 0.5f) * 2.0f;
        const float grassEdge = (uy - wave) * unit;  // pixels below the grass
        const float n = Noise(ux * 5.0f, uy * 5.0f, 20, 3) * 0.6f + Noise(ux * 14.0f, uy * 14.0f, 56, 5) * 0.4f;
        Paint earth = Mix(Rgb(0.36f, 0.23f, 0.13f), Rgb(0.52f, 0.35f, 0.20f), n);
        // Strata: faint darker bands.
        const float band = std::sin((uy + 0.25f * Noise(ux * 2.0f, uy, 8, 9)) * 2.0f * kPi * 1.6f);
        earth = Scaled(earth, 0.92f + 0.08f * band);
        // Pebbles.
        const int cx = static_cast<int>(std::floor(ux * 3.0f)), cy = static_cast<int>(std::floor(uy * 3.0f));
        for (int j = cy - 1; j <= cy + 1; ++j) {
            for (int i = cx - 1; i <= cx + 1; ++i) {
                const int ii = ((i % 12) + 12) % 12;
                if (Hash(ii, j, 21) > 0.55f) continue;
                const float px = (static_cast<float>(i) + 0.2f + 0.6f * Hash(ii, j, 22)) / 3.0f;
                const float py = (static_cast<float>(j) + 0.2f + 0.6f * Hash(ii, j, 23)) / 3.0f;
                const float radius = (0.035f + 0.04f * Hash(ii, j, 24)) * unit;
                const float d = std::hypot((ux - px) * unit, (uy - py) * unit * 1.3f) - radius;
                const Paint stone = Mix(Rgb(0.62f, 0.52f, 0.42f), Rgb(0.40f, 0.33f, 0.28f),
                                        Smooth(-radius, radius * 0.6f, (uy - py) * unit + (ux - px) * unit * 0.3f));
                earth = Mix(earth, stone, Cover(d));
            }
        }
        // A shadow under the grass.
        earth = Scaled(earth, 0.65f + 0.35f * Smooth(0.0f, 0.25f * unit, grassEdge));
        const float blade = 0.5f + 0.5f * std::sin(ux * 2.0f * kPi * 18.0f + 3.0f * Noise(ux * 9.0f, 0.0f, 36, 4));
        Paint grass = Mix(Rgb(0.55f, 0.86f, 0.36f), Rgb(0.22f, 0.52f, 0.16f), Smooth(0.0f, wave * unit, y));
        grass = Scaled(grass, 0.9f + 0.12f * blade);
        // A bright lip along the very top.
        grass = Mix(grass, Rgb(0.80f, 0.97f, 0.55f), 1.0f - Smooth(0.0f, 0.05f * unit, y));
        return Mix(grass, earth, Cover(-grassEdge));
    });
}

namespace {
/// A tile of a pale ground with a bold sign in its middle: "+" (both bars) or "-" (the bar across).
TextureImage SignPattern(int width, int height, bool plus) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return Paint2D(width, height, [&](float x, float y) {
        const float dx = std::abs(x - w * 0.5f), dy = std::abs(y - h * 0.5f);
        const float arm = w * 0.24f, half = w * 0.065f;
        // Signed distance to a rounded bar.
        const auto bar = [&](float along, float across) {
            const float ox = std::max(along - (arm - half), 0.0f);
            const float oy = std::max(across, 0.0f);
            return std::hypot(ox, oy) - half;
        };
        float d = bar(dx, dy);
        if (plus) d = std::min(d, bar(dy, dx));
        // The ground: lighter towards each tile's middle, so the tiles read as a quilt.
        const float edge = std::max(dx, dy) / (w * 0.5f);
        Paint ground = Rgb(1, 1, 1, 0.62f + 0.16f * (1.0f - edge));
        // A thin seam between tiles.
        ground.a *= 1.0f - 0.5f * Smooth(0.93f, 1.0f, edge);
        Paint sign = Rgb(1, 1, 1, 1);
        const Paint shadow = Rgb(0.2f, 0.2f, 0.3f, 0.35f * Cover(bar(dx, std::abs(y - h * 0.5f - w * 0.02f)) - w * 0.01f));
        return Mix(Over(ground, shadow), sign, Cover(d));
    });
}
}  // namespace

TextureImage TexturePainter::PlusPattern(int width, int height) { return SignPattern(width, height, true); }

TextureImage TexturePainter::MinusPattern(int width, int height) { return SignPattern(width, height, false); }

TextureImage TexturePainter::Swirl(int width, int height, float turn) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return Paint2D(width, height, [&](float x, float y) {
        const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        const float arms = 0.5f + 0.5f * std::sin(3.0f * (a + turn * 2.0f * kPi) + 7.0f * r);
        Paint p = Mix(Rgb(0.30f, 0.08f, 0.56f), Rgb(0.80f, 0.52f, 1.0f), Smooth(0.2f, 0.9f, arms));
        // A bright heart to the swirl, and a frame of light.
        p = Mix(p, Rgb(0.97f, 0.88f, 1.0f), 1.0f - Smooth(0.0f, 0.35f, r));
        const float frame = std::max(std::abs(dx), std::abs(dy));
        p = Mix(p, Rgb(0.90f, 0.75f, 1.0f), Smooth(0.86f, 0.96f, frame) * 0.8f);
        return p;
    });
}

TextureImage TexturePainter::Gem(int width, int height) {
    // A cut gem seen from above, shaped to a rhombus standing on a point: a flat table in the middle
    // and four facets down to the edges, each lit differently; painted to the square's edges.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const std::array<Paint, 4> facets{Rgb(1.0f, 0.93f, 0.55f), Rgb(0.98f, 0.72f, 0.12f), Rgb(0.72f, 0.44f, 0.04f),
                                      Rgb(0.90f, 0.60f, 0.08f)};
    return Paint2D(width, height, [&](float x, float y) {
        const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
        const float diamond = std::abs(dx) + std::abs(dy);  // 1 on the rhombus edge
        // Which facet: upper left, upper right, lower right, lower left.
        const int facet = dy < 0 ? (dx < 0 ? 0 : 1) : (dx < 0 ? 3 : 2);
        Paint p = facets[static_cast<size_t>(facet)];
        const float table = 0.42f;
        const float edgePixels = (diamond - table) * w * 0.5f / 1.4142f;
        p = Mix(p, Rgb(1.0f, 0.86f, 0.34f), Cover(edgePixels));
        // Facet edges catch the light.
        const float ridge = std::min(std::abs(dx), std::abs(dy)) * w * 0.5f;
        p = Mix(p, Rgb(1.0f, 0.98f, 0.80f), Cover(ridge - 0.6f) * 0.5f * (diamond > table ? 1.0f : 0.0f));
        // A sparkle on the table.
        const float sx = x - w * 0.42f, sy = y - h * 0.40f;
        const float star = std::min(std::abs(sx) * 6.0f + std::abs(sy), std::abs(sy) * 6.0f + std::abs(sx));
        p = Mix(p, Rgb(1, 1, 1), Cover(star - w * 0.09f) * 0.9f);
        // Darker towards the rim, so the outline reads.
        p = Scaled(p, 1.0f - 0.25f * Smooth(0.85f, 1.0f, diamond));
        return p;
    });
}

TextureImage TexturePainter::RoundGem(int width, int height) {
    // A round brilliant: an octagonal table and sixteen facets round it, alternately lit.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return Paint2D(width, height, [&](float x, float y) {
        const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        const float sector = std::floor((a + kPi) / (2.0f * kPi) * 16.0f);
        const float lit = 0.5f + 0.5f * std::cos(a + 2.3f);  // light from the upper left
        Paint p = Mix(Rgb(0.70f, 0.42f, 0.04f), Rgb(1.0f, 0.86f, 0.35f), lit);
        p = Scaled(p, static_cast<int>(sector) % 2 == 0 ? 1.0f : 0.82f);
        // The octagonal table.
        const float octagon = std::max(std::abs(dx) + std::abs(dy) * 0.4142f, std::abs(dy) + std::abs(dx) * 0.4142f);
        p = Mix(p, Rgb(1.0f, 0.88f, 0.40f), Cover((octagon - 0.48f) * w * 0.5f));
        const float sx = x - w * 0.40f, sy = y - h * 0.38f;
        const float star = std::min(std::abs(sx) * 6.0f + std::abs(sy), std::abs(sy) * 6.0f + std::abs(sx));
        p = Mix(p, Rgb(1, 1, 1), Cover(star - w * 0.08f) * 0.9f);
        p = Scaled(p, 1.0f - 0.3f * Smooth(0.80f, 1.0f, r));
        return p;
    });
}

TextureImage TexturePainter::Burst(int width, int height) {
    // A spray of sparks flying out from a soft flash, each a short streak pointing away.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    constexpr int kSparks = 26;
    struct Spark {
        float x, y, dx, dy, length, radius, bright;
        // Past this box around the streak (its reach and a pixel more) it covers nothing.
        float left, top, right, bottom;
    };
    std::array<Spark, kSparks> sparks{};
    for (int i = 0; i < kSparks; ++i) {
        const float angle = 2.0f * kPi * (static_cast<float>(i) + 0.6f * Hash(i, 0, 41)) / kSparks;
        const float dist = 0.18f + 0.26f * Hash(i, 1, 42);
        sparks[static_cast<size_t>(i)] = {w * 0.5f + std::cos(angle) * dist * w,
                                          h * 0.5f + std::sin(angle) * dist * h,
                                          std::cos(angle),
                                          std::sin(angle),
                                          w * (0.04f + 0.06f * Hash(i, 2, 43)),
                                          std::max(0.9f, w * (0.012f + 0.014f * Hash(i, 3, 44))),
                                          0.6f + 0.4f * Hash(i, 4, 45),
                                          0.0f, 0.0f, 0.0f, 0.0f};
        Spark& s = sparks[static_cast<size_t>(i)];
        const float reach = s.radius + 1.5f;
        const float tailX = s.x - s.dx * s.length, tailY = s.y - s.dy * s.length;
        s.left = std::min(s.x, tailX) - reach;
        s.right = std::max(s.x, tailX) + reach;
        s.top = std::min(s.y, tailY) - reach;
        s.bottom = std::max(s.y, tailY) + reach;
    }
    return Paint2D(width, height, [&](float x, float y) {
        const float r = std::hypot(x - w * 0.5f, y - h * 0.5f) / (w * 0.5f);
        float a = std::exp(-r * r * 9.0f) * 0.8f;
        for (const Spark& s : sparks) {
            if (x < s.left || x > s.right || y < s.top || y > s.bottom) continue;
            const float d = SegmentDistance(x, y, s.x - s.dx * s.length, s.y - s.dy * s.length, s.x, s.y);
            a = std::max(a, Cover(d - s.radius) * s.bright);
        }
        return Rgb(1, 1, 1, a);
    });
}

TextureImage TexturePainter::Glow(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return Paint2D(width, height, [&](float x, float y) {
        const float r = std::hypot((x - w * 0.5f) / (w * 0.5f), (y - h * 0.5f) / (h * 0.5f));
        const float a = std::pow(std::max(0.0f, 1.0f - r), 2.0f);
        return Rgb(1, 1, 1, a);
    });
}

TextureImage TexturePainter::Stars(int width, int height) {
    // Sparse stars in cells that keep their place whatever the painted size; a few bright ones
    // with a glint. Star sizes are in painted pixels, so stars stay fine points.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    constexpr int kCells = 10;
    TextureImage image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0)};
    const float scale = std::clamp(w / 256.0f, 0.6f, 3.0f);
    for (int cy = 0; cy < kCells; ++cy) {
        for (int cx = 0; cx < kCells; ++cx) {
            if (Hash(cx, cy, 7) > 0.4f) continue;
            const float sx = (static_cast<float>(cx) + 0.15f + 0.7f * Hash(cx, cy, 11)) / kCells * w;
            const float sy = (static_cast<float>(cy) + 0.15f + 0.7f * Hash(cx, cy, 13)) / kCells * h;
            const float bright = 0.3f + 0.6f * Hash(cx, cy, 19);
            const float radius = (0.5f + 0.9f * Hash(cx, cy, 17)) * scale;
            const bool glint = Hash(cx, cy, 23) > 0.85f;
            const float reach = radius * (glint ? 5.0f : 2.0f) + 2.0f;
            const Paint tint = Mix(Rgb(0.75f, 0.85f, 1.0f), Rgb(1.0f, 0.95f, 0.80f), Hash(cx, cy, 29));
            for (int y = std::max(0, static_cast<int>(sy - reach)); y < std::min(height, static_cast<int>(sy + reach) + 1); ++y) {
                for (int x = std::max(0, static_cast<int>(sx - reach)); x < std::min(width, static_cast<int>(sx + reach) + 1); ++x) {
                    const float px = static_cast<float>(x) + 0.5f - sx, py = static_cast<float>(y) + 0.5f - sy;
                    float a = Cover(std::hypot(px, py) - radius) * bright;
                    if (glint) {
                        const float cross = std::min(std::abs(px), std::abs(py));
                        const float len = std::max(std::abs(px), std::abs(py));
                        a = std::max(a, Cover(cross - 0.35f * scale) * (1.0f - len / reach) * bright * 0.8f);
                    }
                    uint32_t& out = image.pixels[static_cast<size_t>(y * width + x)];
                    const float old = static_cast<float>(out >> 24) / 255.0f;
                    if (a > old) out = Pack(WithAlpha(tint, a));
                }
            }
        }
    }
    return image;
}

std::string TexturePainter::SwirlFrame(int index) { return "swirl" + std::to_string(index); }

std::vector<std::string> TexturePainter::Names() {
    std::vector<std::string> names{"angel", "demon",     "halo", "horns",    "earth", "plus", "minus",
                                   "gem",   "round-gem", "burst", "glow", "stars"};
    for (int i = 0; i < kSwirlFrames; ++i) names.push_back(SwirlFrame(i));
    return names;
}

void TexturePainter::AddAll(engine::TextureLibrary& library) {
    library.Add("angel", &Angel);
    library.Add("demon", &Demon);
    library.Add("halo", &Halo, 1.0f / 3.0f);
    library.Add("horns", &Horns, 0.5f);
    library.AddRows("earth", &EarthRows, kEarthAspect);
    library.PaintAhead("earth", kEarthPictureHeights);
    library.Add("plus", &PlusPattern);
    library.PaintAhead("plus", kPatternPictureHeights);
    library.Add("minus", &MinusPattern);
    library.PaintAhead("minus", kPatternPictureHeights);
    library.Add("gem", &Gem);
    library.Add("round-gem", &RoundGem);
    library.Add("burst", &Burst);
    library.Add("glow", &Glow);
    library.Add("stars", &Stars);
    for (int i = 0; i < kSwirlFrames; ++i) {
        const float turn = static_cast<float>(i) / (3.0f * kSwirlFrames);  // three arms: a third of a turn repeats
        library.Add(SwirlFrame(i), [turn](int width, int height) { return Swirl(width, height, turn); });
    }
}

}  // namespace twinfall
