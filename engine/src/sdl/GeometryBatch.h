#pragma once
// Triangles gathered for SDL_RenderGeometry: consecutive shapes that share a texture (or none)
// go to the renderer in one call. Positions are output pixels, y down. Whole-pixel copies of a
// texture go between them in drawing order.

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
    /// For a renderer that puts vertices on whole pixels: edges along the pixel rows and columns
    /// get no fringe (they are sharp already), and opaque untextured triangles are not blended.
    void SetWholePixels(bool on) { wholePixels_ = on; }
    /// A filled outline with a fringe that fades to clear, so its edges look smooth.
    /// `triangles` index `points`; `colors` has one colour per point.
    void FillPolygon(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors,
                     const std::vector<int>& triangles, bool antialias);
    /// Only the fringe of an outline (untextured): from each point's colour at the edge to clear.
    /// Long edges are cut into short pieces, so no fringe triangle spans much of the picture.
    void Fringe(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors);
    /// A textured quadrilateral: corners and texture coordinates in the same order.
    void Quad(const PixelPoint (&corners)[4], const SDL_Color (&colors)[4], const float (&u)[4], const float (&v)[4]);
    /// Copies the `source` pixels of `texture` unscaled to `target`, after what was gathered before.
    void Copy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target);

    int triangles() const { return triangleCount_; }
    int calls() const { return callCount_; }
    int copies() const { return copyCount_; }
    void ResetCounts() { triangleCount_ = callCount_ = copyCount_ = 0; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    void FringeOf(const std::vector<PixelPoint>& points, const std::vector<SDL_Color>& colors, int first);
    float fringe_ = 1.0f;
    bool wholePixels_ = false;
    /// Every vertex gathered since the last flush is opaque.
    bool opaque_ = true;
    // Working space kept between shapes, so drawing a frame allocates nothing once warmed up.
    std::vector<PixelPoint> normal_;
    std::vector<int> outer_;
    std::vector<PixelPoint> cutPoints_;
    std::vector<SDL_Color> cutColors_;
    int triangleCount_ = 0;
    int callCount_ = 0;
    int copyCount_ = 0;
};

}  // namespace engine
