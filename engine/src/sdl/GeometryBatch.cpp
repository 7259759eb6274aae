#include "GeometryBatch.h"

#include <algorithm>
#include <cmath>

namespace engine {

void GeometryBatch::Use(SDL_Texture* texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
}

int GeometryBatch::Vertex(PixelPoint p, SDL_Color c, float u, float v) {
    opaque_ = opaque_ && c.a == 255;
    vertices_.push_back({{p.x, p.y}, c, {u, v}});
    return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBatch::Triangle(int a, int b, int c) {
    indices_.insert(indices_.end(), {a, b, c});
    ++triangleCount_;
}

void GeometryBatch::Flush() {
    if (!indices_.empty()) {
        // Untextured triangles blend by the renderer's draw mode, which a rectangle fill may have
        // left at "none". The software renderer blends each triangle through a surface of its own,
        // several times the cost of filling it, so opaque ones are filled.
        if (!texture_) {
            SDL_SetRenderDrawBlendMode(renderer_, wholePixels_ && opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++callCount_;
    }
    vertices_.clear();
    indices_.clear();
    opaque_ = true;
}

void GeometryBatch::FillPolygon(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors,
                                const std::vector<int>& triangles, bool antialias) {
    const int n = static_cast<int>(points.size());
    if (n < 3 || triangles.empty()) return;
    Use(nullptr);
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) Vertex(points[static_cast<size_t>(i)], colors[static_cast<size_t>(i)]);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Triangle(first + triangles[t], first + triangles[t + 1], first + triangles[t + 2]);
    }
    if (antialias) Fringe(points, colors);
}

void GeometryBatch::Fringe(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors) {
    const size_t n = points.size();
    if (n < 3) return;
    // SDL's software rasteriser visits every pixel of a triangle's bounding box: a fringe triangle
    // along a long slanted edge would cost as much as the shape itself.
    constexpr float kPiece = 24.0f;
    cutPoints_.clear();
    cutColors_.clear();
    for (size_t i = 0; i < n; ++i) {
        const PixelPoint a = points[i];
        const PixelPoint b = points[(i + 1) % n];
        const SDL_Color ca = colors[i];
        const SDL_Color cb = colors[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const bool straight = std::abs(dx) < 0.5f || std::abs(dy) < 0.5f;
        const int pieces = straight ? 1 : std::max(1, static_cast<int>(std::hypot(dx, dy) / kPiece));
        for (int k = 0; k < pieces; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(pieces);
            cutPoints_.push_back({a.x + dx * t, a.y + dy * t});
            const auto mix = [t](uint8_t p, uint8_t q) {
                return static_cast<uint8_t>(std::lround(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
            };
            cutColors_.push_back({mix(ca.r, cb.r), mix(ca.g, cb.g), mix(ca.b, cb.b), mix(ca.a, cb.a)});
        }
    }
    Use(nullptr);
    const int first = static_cast<int>(vertices_.size());
    for (size_t i = 0; i < cutPoints_.size(); ++i) Vertex(cutPoints_[i], cutColors_[i]);
    FringeOf(cutPoints_, cutColors_, first);
}

void GeometryBatch::FringeOf(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors, int first) {
    const int n = static_cast<int>(points.size());
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const PixelPoint a = points[static_cast<size_t>(i)];
        const PixelPoint b = points[static_cast<size_t>((i + 1) % n)];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::abs(area) < 1e-3f) return;
    const float side = area > 0 ? 1.0f : -1.0f;
    // Outward normal of the edge from point i to point i + 1.
    normal_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const PixelPoint a = points[static_cast<size_t>(i)];
        const PixelPoint b = points[static_cast<size_t>((i + 1) % n)];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::hypot(dx, dy);
        normal_[static_cast<size_t>(i)] = len > 1e-6f ? PixelPoint{side * dy / len, -side * dx / len} : PixelPoint{};
    }
    // Each corner moves out along the mitre of its two edges, limited so sharp points do not spike.
    outer_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const PixelPoint n0 = normal_[static_cast<size_t>((i + n - 1) % n)];
        const PixelPoint n1 = normal_[static_cast<size_t>(i)];
        PixelPoint m{n0.x + n1.x, n0.y + n1.y};
        const float dot = m.x * n1.x + m.y * n1.y;
        float scale = dot > 1e-3f ? 1.0f / dot : 0.0f;
        scale *= fringe_;
        const float len = std::hypot(m.x, m.y) * scale;
        if (len > 2.0f * fringe_) scale *= 2.0f * fringe_ / len;
        const PixelPoint p = points[static_cast<size_t>(i)];
        SDL_Color clear = colors[static_cast<size_t>(i)];
        clear.a = 0;
        outer_[static_cast<size_t>(i)] = Vertex({p.x + m.x * scale, p.y + m.y * scale}, clear);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (wholePixels_) {
            const PixelPoint a = points[static_cast<size_t>(i)];
            const PixelPoint b = points[static_cast<size_t>(j)];
            if (std::abs(b.x - a.x) < 0.5f || std::abs(b.y - a.y) < 0.5f) continue;
        }
        Triangle(first + i, first + j, outer_[static_cast<size_t>(j)]);
        Triangle(first + i, outer_[static_cast<size_t>(j)], outer_[static_cast<size_t>(i)]);
    }
}

void GeometryBatch::Quad(const PixelPoint (&corners)[4], const SDL_Color (&colors)[4], const float (&u)[4],
                         const float (&v)[4]) {
    const int a = Vertex(corners[0], colors[0], u[0], v[0]);
    const int b = Vertex(corners[1], colors[1], u[1], v[1]);
    const int c = Vertex(corners[2], colors[2], u[2], v[2]);
    const int d = Vertex(corners[3], colors[3], u[3], v[3]);
    // Split along the diagonal from the upper left to the lower right: SDL's software renderer
    // recognises only that pair as a rectangle and blits it; the other pair it rasterises.
    const float dx = corners[2].x - corners[0].x, dy = corners[2].y - corners[0].y;
    if (dx * dy > 0) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    } else {
        Triangle(a, b, d);
        Triangle(b, c, d);
    }
}

void GeometryBatch::Copy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target) {
    if (source.w <= 0 || source.h <= 0) return;
    Flush();
    SDL_RenderCopy(renderer_, texture, &source, &target);
    ++copyCount_;
}

}  // namespace engine
