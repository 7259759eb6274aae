/*
 * Paints small square ARGB images by calling a function of the pixel's position for each pixel.
 * Make picks that function by name and Disc builds one from the requested size; both go through
 * Fill and pack their colours with Grey. Hash stands in for a random generator, so a name gives
 * the same pixels on each call.
 */
#include "ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Packs a grey and its alpha as 0xAARRGGBB. Both are clamped to 0..1 and rounded, so Grey(0.5f) is
// 0xFF808080.
uint32_t Grey(float level, float alpha = 1.0f) {
    const auto v = static_cast<uint32_t>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | (v << 16) | (v << 8) | v;
}

/// A repeatable hash of a cell, 0..1.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 24 bits, which a float holds exactly; both 0 and 1 can come out.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

template <class F>
Pixels Fill(int size, F&& pixel) {
    Pixels p{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * static_cast<size_t>(size))};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) p.argb[static_cast<size_t>(y * size + x)] = pixel(x, y);
    }
    return p;
}

}  // namespace

Pixels ProceduralTextures::Make(std::string_view name) {
    if (name == "checker") {
        return Fill(64, [](int x, int y) { return ((x / 16 + y / 16) % 2 == 0) ? Grey(1.0f) : Grey(0.55f); });
    }
    if (name == "stripes") {
        return Fill(64, [](int x, int y) { return ((x + y) / 8) % 2 == 0 ? Grey(1.0f) : Grey(0.6f); });
    }
    if (name == "dots") {
        return Fill(64, [](int x, int y) {
            const float dx = static_cast<float>(x % 16) - 7.5f;
            const float dy = static_cast<float>(y % 16) - 7.5f;
            // Opaque up to 4 pixels from the dot's centre and clear from 5, which leaves a soft
            // edge one pixel wide.
            const float edge = std::clamp(5.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            return Grey(1.0f, edge);
        });
    }
    if (name == "stars") {
        // Sparse points of different brightness on a clear ground, for drifting over a sky.
        return Fill(128, [](int x, int y) {
            const int cx = x / 8;
            const int cy = y / 8;
            if (Hash(cx, cy, 7) > 0.3f) return Grey(1.0f, 0.0f);
            const float sx = 1.5f + Hash(cx, cy, 11) * 5.0f;
            const float sy = 1.5f + Hash(cx, cy, 13) * 5.0f;
            const float d = std::hypot(static_cast<float>(x % 8) + 0.5f - sx, static_cast<float>(y % 8) + 0.5f - sy);
            // The radius is 0.6 to 1.5 and coverage ends half a pixel beyond it. With the centre
            // held in 1.5..6.5, a star reaches 8.5 at most, where the next cell's first pixel
            // centre lies, so cell borders never cut it.
            const float radius = 0.6f + Hash(cx, cy, 17) * 0.9f;
            return Grey(1.0f, std::clamp(radius + 0.5f - d, 0.0f, 1.0f) * (0.5f + 0.5f * Hash(cx, cy, 19)));
        });
    }
    if (name == "noise") {
        return Fill(64, [](int x, int y) { return Grey(0.7f + 0.3f * Hash(x, y, 3)); });
    }
    if (name == "bricks") {
        return Fill(64, [](int x, int y) {
            const int row = y / 16;
            // Odd rows move by half a 32-pixel brick: in row 1 the first upright joint starts at x
            // = 16 instead of 0.
            const int shifted = x + (row % 2) * 16;
            const bool mortar = y % 16 < 2 || shifted % 32 < 2;
            return mortar ? Grey(0.5f) : Grey(0.9f + 0.1f * Hash(shifted / 32, row, 5));
        });
    }
    return {};
}

Pixels ProceduralTextures::Disc(int size) {
    // Half coverage on the circle of diameter size - 2 * kDiscPadding; clear before the border, so
    // the square that shows the disc never cuts its edge.
    const float centre = static_cast<float>(size) * 0.5f;
    const float r = centre - static_cast<float>(kDiscPadding);
    const float soft = 1.5f;  // drawn at most 1.5 times smaller, the ramp still spans a screen pixel
    return Fill(size, [centre, r, soft](int x, int y) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre);
        // For size 64, r is 30: opaque up to 29.25 pixels from the centre, half covered at 30,
        // clear from 30.75.
        return Grey(1.0f, std::clamp((r - d) / soft + 0.5f, 0.0f, 1.0f));
    });
}

}  // namespace engine
