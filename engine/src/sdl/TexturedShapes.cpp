#include "FrameDrawer.h"

// Renderers clamp texture coordinates, so a repeating texture is drawn as pieces: the shape is cut
// along the edges of the texture's copies and each piece shows part of one copy. A piece that is an
// upright rectangle goes as two triangles that the software renderer blits as a rectangle. Textured
// outlines get the same clear-fading fringe as flat ones, in the colours of the texture at the edge.
//
// The software renderer blends a scaled or tinted copy pixel by pixel through its slowest path
// (several times the cost of a plain copy) and blends every pixel of a copy, clear or not. So there
// textures are painted at exactly the size they are drawn, an upright piece is copied pixel for
// pixel as whole-pixel rectangles of its clear-free parts, and a turned shape of one colour is
// sampled once per output pixel (Resampling.cpp).

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PolygonTriangulator.h"

namespace engine {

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

struct FrameDrawer::TexturedShape {
    Affine map;
    Vector2 tiling;
    Vector2 offset;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    Paint paint;
    /// The colour of its bottom and of its top.
    SDL_Color flat{}, flatTop{};
    /// The texture as drawn (perhaps a copy stretched to the height of the shape's copies).
    Made* texture = nullptr;
    /// Upright pieces are copied pixel for pixel (software renderer).
    bool copies = false;

    /// Texture units from the top-left corner of the bounds: u across, v down.
    float U(Vector2 p) const { return (p.x - minX) * tiling.x + offset.x; }
    float V(Vector2 p) const { return (maxY - p.y) * tiling.y - offset.y; }
    bool OneColour() const {
        return flat.r == flatTop.r && flat.g == flatTop.g && flat.b == flatTop.b && flat.a == flatTop.a;
    }
    /// The top-left output pixel of copy (i, j) of the texture.
    void CopyOrigin(int i, int j, int* ox, int* oy) const {
        *ox = static_cast<int>(std::lround(map.cx + map.ax * (minX + (static_cast<float>(i) - offset.x) / tiling.x)));
        *oy = static_cast<int>(std::lround(map.cy + map.by * (maxY - (static_cast<float>(j) + offset.y) / tiling.y)));
    }
};

bool FrameDrawer::DrawTextured(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha,
                               bool fringe) {
    if (local.size() < 3) return true;
    const Material& m = r.material;
    TexturedShape shape;
    shape.map = LocalToPixel(r.transform(), view);
    const Affine& map = shape.map;
    shape.tiling = {std::abs(m.mainTextureScale.x) > 1e-4f ? m.mainTextureScale.x : 1.0f,
                    std::abs(m.mainTextureScale.y) > 1e-4f ? m.mainTextureScale.y : 1.0f};
    const float copyPixels = std::hypot(map.ax, map.ay) / std::abs(shape.tiling.x);
    Made* texture = Texture(m.texture, copyPixels, false);
    if (!texture) return false;

    shape.minX = shape.maxX = local[0].x;
    shape.minY = shape.maxY = local[0].y;
    for (const Vector2& p : local) {
        shape.minX = std::min(shape.minX, p.x);
        shape.maxX = std::max(shape.maxX, p.x);
        shape.minY = std::min(shape.minY, p.y);
        shape.maxY = std::max(shape.maxY, p.y);
    }
    shape.paint = PaintOf(m, alpha);
    shape.paint.y0 = shape.minY;
    shape.paint.y1 = shape.maxY;
    shape.offset = m.mainTextureOffset;
    shape.flat = ToSdl(shape.paint.At(shape.minY));
    shape.flatTop = ToSdl(shape.paint.At(shape.maxY));

    // Pixel for pixel: an upright, unflipped shape of one colour whose copies are as many pixels
    // as the texture, so that each upright piece is a whole-pixel part of the texture.
    const float copyWidth = map.ax / shape.tiling.x;
    const float copyHeight = -map.by / shape.tiling.y;
    // A copy as wide as the texture but of another height (the sky's cells of stars) is copied
    // from the texture stretched to that height once, not scaled pixel by pixel every frame.
    if (software_ && Upright(map) && copyWidth > 0.0f && copyHeight >= 1.0f &&
        std::abs(copyWidth - static_cast<float>(texture->width)) < 1.0f &&
        std::abs(copyHeight - static_cast<float>(texture->height)) >= 1.0f) {
        if (Made* stretched = Stretched(*texture, static_cast<int>(std::lround(copyHeight)))) texture = stretched;
    }
    shape.texture = texture;
    shape.copies = software_ && Upright(map) && copyWidth > 0.0f && copyHeight > 0.0f &&
                   std::abs(copyWidth - static_cast<float>(texture->width)) < 1.0f &&
                   std::abs(copyHeight - static_cast<float>(texture->height)) < 1.0f && shape.OneColour();

    // A turned shape of one colour: the software renderer would sample and blend every pixel of
    // each triangle's bounding box; its pixels are sampled here once and copied in one go.
    const bool turned = software_ && !Upright(map) && shape.OneColour() && PolygonTriangulator::IsConvex(local);
    if (!turned || !ResamplePolygon(*texture, {map.cx, map.cy}, {map.ax, map.ay}, {map.bx, map.by}, local,
                                    shape.tiling, shape.offset, shape.minX, shape.maxY, shape.flat)) {
        DrawTexturedPieces(shape, local);
    }
    if (fringe && antialias && !(r.shape == Shape::Box && Upright(map))) DrawTexturedFringe(shape, local);
    return true;
}

void FrameDrawer::DrawTexturedPieces(const TexturedShape& shape, const std::vector<Vector2>& local) {
    if (PolygonTriangulator::IsConvex(local)) {
        DrawPiecesOf(shape, local);
        return;
    }
    PolygonTriangulator::Triangulate(local, triangles_, ring_);
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        edge_.assign({local[static_cast<size_t>(triangles_[t])], local[static_cast<size_t>(triangles_[t + 1])],
                      local[static_cast<size_t>(triangles_[t + 2])]});
        DrawPiecesOf(shape, edge_);
    }
}

void FrameDrawer::DrawPiecesOf(const TexturedShape& shape, const std::vector<Vector2>& polygon) {
    float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
    for (const Vector2& p : polygon) {
        u0 = std::min(u0, shape.U(p));
        u1 = std::max(u1, shape.U(p));
        v0 = std::min(v0, shape.V(p));
        v1 = std::max(v1, shape.V(p));
    }
    const int i0 = static_cast<int>(std::floor(u0)), i1 = static_cast<int>(std::ceil(u1));
    const int j0 = static_cast<int>(std::floor(v0)), j1 = static_cast<int>(std::ceil(v1));
    if (static_cast<long>(i1 - i0) * static_cast<long>(j1 - j0) > 4096) return;  // a tiling no one can see
    const auto fu = [&](Vector2 p) { return shape.U(p); };
    const auto fv = [&](Vector2 p) { return shape.V(p); };
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) {
            ClipAgainst(polygon, clipA_, fu, static_cast<float>(i), true);
            ClipAgainst(clipA_, clipB_, fu, static_cast<float>(i + 1), false);
            ClipAgainst(clipB_, clipA_, fv, static_cast<float>(j), true);
            ClipAgainst(clipA_, clipB_, fv, static_cast<float>(j + 1), false);
            if (clipB_.size() >= 3) DrawPiece(shape, i, j, clipB_);
        }
    }
}

void FrameDrawer::DrawPiece(const TexturedShape& shape, int i, int j, const std::vector<Vector2>& piece) {
    const Affine& map = shape.map;
    const auto uvOf = [&](const Vector2& p, float* u, float* v) {
        *u = std::clamp(shape.U(p) - static_cast<float>(i), 0.0f, 1.0f);
        *v = std::clamp(shape.V(p) - static_cast<float>(j), 0.0f, 1.0f);
    };
    if (piece.size() == 4) {
        // An upright rectangle of the shape goes as the software renderer's blitted rectangle:
        // corners from the lower left, counter-clockwise, split along b-d.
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
        if (box && shape.copies) {
            int ox = 0, oy = 0;
            shape.CopyOrigin(i, j, &ox, &oy);
            CopyArea(shape, ox, oy, static_cast<int>(std::lround(map.cx + map.ax * x0)),
                     static_cast<int>(std::lround(map.cx + map.ax * x1)),
                     static_cast<int>(std::lround(map.cy + map.by * y1)),
                     static_cast<int>(std::lround(map.cy + map.by * y0)));
            return;
        }
        if (box) {
            const Vector2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            PixelPoint corners[4];
            SDL_Color colors[4];
            float u[4], v[4];
            for (int k = 0; k < 4; ++k) {
                corners[k] = map(c[k]);
                colors[k] = ToSdl(shape.paint.At(c[k].y));
                uvOf(c[k], &u[k], &v[k]);
            }
            batch_->Use(Sdl(*shape.texture));
            batch_->Quad(corners, colors, u, v);
            return;
        }
    }
    if (shape.copies) {
        CopyRows(shape, i, j, piece);
        return;
    }
    const auto vertexOf = [&](const Vector2& p) {
        float u = 0, v = 0;
        uvOf(p, &u, &v);
        const PixelPoint at = map(p);
        return SDL_Vertex{{at.x, at.y}, ToSdl(shape.paint.At(p.y)), {u, v}};
    };
    const SDL_Color white{255, 255, 255, 255};
    const Made& made = *shape.texture;
    if (direct_ && made.opaque && shape.OneColour() && std::memcmp(&shape.flat, &white, sizeof white) == 0) {
        // Written as the renderer would draw the fan of triangles, without the renderer's copy.
        const SDL_Vertex first = vertexOf(piece[0]);
        for (size_t k = 1; k + 1 < piece.size(); ++k) DirectTriangle(made, first, vertexOf(piece[k]), vertexOf(piece[k + 1]));
        return;
    }
    // The renderer's copy of the texture is made only for a piece that is not copied pixel for
    // pixel: a wall drawn in whole-pixel copies never needs one, and it would double its bytes.
    batch_->Use(Sdl(*shape.texture));
    const auto vertex = [&](const Vector2& p) {
        const SDL_Vertex at = vertexOf(p);
        return batch_->Vertex({at.position.x, at.position.y}, at.color, at.tex_coord.x, at.tex_coord.y);
    };
    const int first = vertex(piece[0]);
    for (size_t k = 1; k < piece.size(); ++k) vertex(piece[k]);
    for (int k = 1; k + 1 < static_cast<int>(piece.size()); ++k) batch_->Triangle(first, first + k, first + k + 1);
}

void FrameDrawer::CopyArea(const TexturedShape& shape, int ox, int oy, int x0, int x1, int y0, int y1) {
    const Made& made = *shape.texture;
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
    if (source.w > 0 && source.h > 0) CopyPixels(*shape.texture, shape.flat, source, x0, y0);
}

void FrameDrawer::CopyRows(const TexturedShape& shape, int i, int j, const std::vector<Vector2>& piece) {
    const Affine& map = shape.map;
    int ox = 0, oy = 0;
    shape.CopyOrigin(i, j, &ox, &oy);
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
            if (runRight > runLeft) CopyArea(shape, ox, oy, runLeft, runRight, runStart, row);
            runStart = row;
        }
        if (row == runStart) {
            runLeft = left;
            runRight = right;
        }
    }
}

void FrameDrawer::DrawTexturedFringe(const TexturedShape& shape, const std::vector<Vector2>& local) {
    const Made& texture = *shape.texture;
    pixels_.clear();
    colors_.clear();
    const size_t n = local.size();
    for (size_t k = 0; k < n; ++k) {
        const Vector2 a = local[k];
        const Vector2 b = local[(k + 1) % n];
        const PixelPoint pa = shape.map(a), pb = shape.map(b);
        const int steps = std::max(1, static_cast<int>(std::hypot(pb.x - pa.x, pb.y - pa.y) / 16.0f));
        for (int step = 0; step < steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            const Vector2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            const int tx = std::clamp(static_cast<int>(Fraction(shape.U(p)) * static_cast<float>(texture.width)), 0,
                                      texture.width - 1);
            const int ty = std::clamp(static_cast<int>(Fraction(shape.V(p)) * static_cast<float>(texture.height)), 0,
                                      texture.height - 1);
            pixels_.push_back(shape.map(p));
            colors_.push_back(Tinted(Row(texture, texture.argb, ty)[tx], ToSdl(shape.paint.At(p.y))));
        }
    }
    batch_->Fringe(pixels_, colors_);
}

}  // namespace engine
