#pragma once
// Triangles gathered for SDL_RenderGeometry: consecutive shapes that share a texture (or none)
// go to the renderer in one call. Positions are output pixels, y down.

#include <SDL2/SDL.h>

#include <vector>

namespace engine {

struct PixelPoint {
    float x = 0;
    float y = 0;
};

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    /// Switches texture (nullptr for flat colour), sending what was gathered first.
    void Use(SDL_Texture* texture);
    int Vertex(PixelPoint p, SDL_Color c, float u = 0, float v = 0);
    void Triangle(int a, int b, int c);
    /// Sends the gathered triangles to the renderer.
    void Flush();

    /// Pixels of the fringe that fades an outline's edge to clear (1 by default).
    void SetFringe(float pixels) { fringe_ = pixels; }
    /// A filled outline with a fringe that fades to clear, so its edges look smooth.
    /// `triangles` index `points`; `colors` has one colour per point.
    void FillPolygon(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors,
                     const std::vector<int>& triangles, bool antialias);
    /// Only the fringe of an outline (untextured): from each point's colour at the edge to clear.
    /// Long edges are cut into short pieces, so no fringe triangle spans much of the picture.
    void Fringe(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors);
    /// A textured quadrilateral: corners and texture coordinates in the same order.
    void Quad(const PixelPoint (&corners)[4], const SDL_Color (&colors)[4], const float (&u)[4], const float (&v)[4]);

    int triangles() const { return triangleCount_; }
    int calls() const { return callCount_; }
    void ResetCounts() { triangleCount_ = callCount_ = 0; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    void FringeOf(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors, int first);
    float fringe_ = 1.0f;
    // Working space kept between shapes, so drawing a frame allocates nothing once warmed up.
    std::vector<PixelPoint> normal_;
    std::vector<int> outer_;
    std::vector<PixelPoint> cutPoints_;
    std::vector<SDL_Color> cutColors_;
    int triangleCount_ = 0;
    int callCount_ = 0;
};

}  // namespace engine
