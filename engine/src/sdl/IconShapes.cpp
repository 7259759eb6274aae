/*
 * Builds the named icons as outlines in a unit square and cuts them into triangles the first time
 * a name is asked for. Get looks in its cache first; on a miss it takes the outlines from Find,
 * triangulates them one by one and keeps the result, so triangle list k indexes the points of
 * outline k. The heart and star are made around the origin, where the meshes can use them too, and
 * are moved into the square for icons.
 */
#include "IconShapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "PolygonTriangulator.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// A bar of `thickness` from a to b, counter-clockwise.
Outline2D Bar(Vector2 a, Vector2 b, float thickness) {
    // n is d turned a quarter left and cut to half the thickness. The two ends must differ, since
    // their distance divides: from (0.2, 0.2) to (0.8, 0.8) at 0.14, n is about (-0.05, 0.05).
    const Vector2 d = b - a;
    const float len = d.magnitude();
    const Vector2 n{-d.y / len * thickness * 0.5f, d.x / len * thickness * 0.5f};
    return {a - n, b - n, b + n, a + n};
}

Outline2D Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

/// Moves a shape made around the origin into the unit square.
Outline2D Centred(Outline2D shape) {
    for (Vector2& p : shape) p = p + Vector2{0.5f, 0.5f};
    return shape;
}

}  // namespace

const Icon& IconShapes::Get(std::string_view name) {
    // Map nodes stay in place as others are added, so references handed out earlier remain valid.
    static std::map<std::string, Icon, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    Icon icon;
    // An unknown name yields no outlines, and that empty icon is cached as well.
    icon.outlines = Find(name);
    for (const Outline2D& o : icon.outlines) icon.triangles.push_back(PolygonTriangulator::Triangulate(o));
    return made.emplace(std::string(name), std::move(icon)).first->second;
}

Outline2D IconShapes::Heart(int points) {
    Outline2D out;
    out.reserve(static_cast<size_t>(points));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < points; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(points);
        const float s = std::sin(t);
        const Vector2 p{16.0f * s * s * s,
                        13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t)};
        out.push_back(p);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // One scale for both axes keeps the proportions: the curve is 32 wide and about 29 high, so
    // the width fills -0.5..0.5 and the height falls a little short.
    const float scale = 1.0f / std::max(maxX - minX, maxY - minY);
    const Vector2 mid{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
    for (Vector2& p : out) p = (p - mid) * scale;
    // The curve runs clockwise as t grows; turn it round.
    std::reverse(out.begin(), out.end());
    return out;
}

Outline2D IconShapes::Star(float innerRatio) {
    Outline2D out;
    for (int i = 0; i < 10; ++i) {
        // Tips at 0.5 alternate with notches at 0.5 * innerRatio, one every 36 degrees, starting
        // straight up.
        const float r = (i % 2 == 0) ? 0.5f : 0.5f * innerRatio;
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f;
        // Unshifted, the tips reach 0.5 up but only about 0.40 down; the shift makes that 0.47 and
        // 0.43.
        out.push_back({r * std::cos(a), r * std::sin(a) - 0.03f});
    }
    return out;
}

std::vector<Outline2D> IconShapes::Find(std::string_view name) {
    if (name == "play") return {{{0.28f, 0.15f}, {0.85f, 0.5f}, {0.28f, 0.85f}}};
    if (name == "pause") return {Box(0.22f, 0.15f, 0.42f, 0.85f), Box(0.58f, 0.15f, 0.78f, 0.85f)};
    if (name == "close") return {Bar({0.2f, 0.2f}, {0.8f, 0.8f}, 0.14f), Bar({0.2f, 0.8f}, {0.8f, 0.2f}, 0.14f)};
    if (name == "plus") {
        // One twelve-corner outline rather than two crossing bars, so the middle is covered once.
        const float a = 0.43f, b = 0.57f, lo = 0.15f, hi = 0.85f;
        return {
            {{a, lo}, {b, lo}, {b, a}, {hi, a}, {hi, b}, {b, b}, {b, hi}, {a, hi}, {a, b}, {lo, b}, {lo, a}, {a, a}}};
    }
    if (name == "minus") return {Box(0.15f, 0.43f, 0.85f, 0.57f)};
    if (name == "check") {
        // Two strokes joined at the bottom corner, one outline so a translucent tick has no darker joint.
        return {{{0.15f, 0.52f}, {0.25f, 0.62f}, {0.42f, 0.45f}, {0.78f, 0.81f}, {0.88f, 0.71f}, {0.42f, 0.25f}}};
    }
    if (name == "heart") return {Centred(Heart())};
    if (name == "star") return {Centred(Star())};
    if (name == "back") {
        // Listed clockwise from the arrow's tip; Triangulate walks it backwards, so its triangles
        // still come out counter-clockwise.
        return {{{0.15f, 0.5f},
                 {0.48f, 0.83f},
                 {0.48f, 0.6f},
                 {0.85f, 0.6f},
                 {0.85f, 0.4f},
                 {0.48f, 0.4f},
                 {0.48f, 0.17f}}};
    }
    if (name == "menu") {
        return {Box(0.15f, 0.2f, 0.85f, 0.32f), Box(0.15f, 0.44f, 0.85f, 0.56f), Box(0.15f, 0.68f, 0.85f, 0.8f)};
    }
    return {};
}

}  // namespace engine
