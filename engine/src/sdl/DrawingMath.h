#pragma once
// Small pieces every part of the drawing shares: colours in SDL's bytes, the map from a camera's
// world units or a shape's local units to output pixels, and the paint of a gradient.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GeometryBatch.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace engine {

/// How world units map to output pixels for one camera.
struct View {
    float centerX = 0, centerY = 0, halfWidth = 1, halfHeight = 1;
    float left = 0, top = 0, width = 1, height = 1;
    PixelPoint ToPixel(Vector2 w) const {
        return {left + (w.x - (centerX - halfWidth)) / (2.0f * halfWidth) * width,
                top + ((centerY + halfHeight) - w.y) / (2.0f * halfHeight) * height};
    }
    /// Output pixels per world unit.
    float scale() const { return height / (2.0f * halfHeight); }
};

inline constexpr Vector2 kReference = kCanvasSize;

inline uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

inline SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

inline Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline bool Visible(const GameObject& o) { return !o.isTemplate() && !o.isDestroyed() && o.activeInHierarchy(); }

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

inline Paint PaintOf(const Material& m, float alpha) {
    return {m.color.WithAlpha(m.color.a * alpha), m.color2.WithAlpha(m.color2.a * alpha), m.gradient};
}

/// The unit square of boxes and quads, and its two triangles.
inline const std::vector<Vector2> kBox{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

/// A texture pixel (ARGB) tinted by a colour.
inline SDL_Color Tinted(uint32_t argb, SDL_Color tint) {
    const auto mul = [](uint32_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    return {mul((argb >> 16) & 0xFF, tint.r), mul((argb >> 8) & 0xFF, tint.g), mul(argb & 0xFF, tint.b),
            mul(argb >> 24, tint.a)};
}

inline uint32_t Packed(SDL_Color c) {
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

inline float Fraction(float v) { return v - std::floor(v); }

/// A shape's local units to output pixels through `view`, at the pose the object is drawn in this
/// frame (a body between its last two physics steps).
inline Affine LocalToPixel(const Transform& t, const View& view) {
    const Transform::Pose pose = t.drawnPose();
    const PixelPoint origin = view.ToPixel(pose.position.xy());
    const float scale = view.scale();
    const Vector3 s = t.lossyScale();
    const Vector3 ex = pose.rotation * Vector3{s.x, 0, 0};
    const Vector3 ey = pose.rotation * Vector3{0, s.y, 0};
    return {ex.x * scale, -ex.y * scale, ey.x * scale, -ey.y * scale, origin.x, origin.y};
}
inline bool Upright(const Affine& map) { return std::abs(map.ay) <= 1e-3f && std::abs(map.bx) <= 1e-3f; }

}  // namespace engine
