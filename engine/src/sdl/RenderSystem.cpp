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

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "GeometryBatch.h"
#include "IconShapes.h"
#include "MeshLibrary.h"
#include "PolygonTriangulator.h"
#include "ProceduralTextures.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "engine/TextureLibrary.h"
#include "engine/UI.h"

namespace engine {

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

constexpr Vector2 kReference{1080, 1920};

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

float Fraction(float v) { return v - std::floor(v); }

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
    if (software_) batch_->SetFringe(2.0f);
}

RenderSystem::~RenderSystem() { ReleaseTextures(); }

void RenderSystem::ForgetNamedTextures() {
    for (auto& [key, made] : textures_) {
        if (made.texture) SDL_DestroyTexture(made.texture);
    }
    textures_.clear();
}

void RenderSystem::ReleaseTextures() {
    for (auto& [size, t] : discs_) SDL_DestroyTexture(t);
    for (auto& [size, t] : exactDiscs_) SDL_DestroyTexture(t);
    discs_.clear();
    exactDiscs_.clear();
    ForgetNamedTextures();
    text_->ClearCache();
}

void RenderSystem::WarnOnce(std::string_view what, std::string_view name) {
    std::string line = std::string(what) + " '" + std::string(name) + "'";
    if (warned_.insert(line).second) Log::Error(line + "; drawn in its colour");
}

namespace {
Affine LocalToPixel(const Transform& t, const PixelPoint origin, float scale) {
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 ex = q * Vector3{s.x, 0, 0};
    const Vector3 ey = q * Vector3{0, s.y, 0};
    return {ex.x * scale, -ex.y * scale, ey.x * scale, -ey.y * scale, origin.x, origin.y};
}
bool Upright(const Affine& map) { return std::abs(map.ay) <= 1e-3f && std::abs(map.bx) <= 1e-3f; }
/// An opaque, unturned box that hides every pixel of `area`.
bool CoversArea(const Renderer& r, const Affine& map, const SDL_Rect& area) {
    const Material& m = r.material;
    if (r.shape != Shape::Box || !m.texture.empty() || r.inheritAlpha || m.color.a < 1.0f ||
        (m.gradient && m.color2.a < 1.0f)) {
        return false;
    }
    if (!Upright(map)) return false;
    const float halfW = std::abs(map.ax) * 0.5f;
    const float halfH = std::abs(map.by) * 0.5f;
    return std::round(map.cx - halfW) <= static_cast<float>(area.x) &&
           std::round(map.cx + halfW) >= static_cast<float>(area.x + area.w) &&
           std::round(map.cy - halfH) <= static_cast<float>(area.y) &&
           std::round(map.cy + halfH) >= static_cast<float>(area.y + area.h);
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

bool RenderSystem::Covers(const Renderer& r, const View& view, const SDL_Rect& area) const {
    return CoversArea(r, LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale()), area);
}

void RenderSystem::Draw(const Scene* scene, int width, int height) {
    stats_ = {};
    batch_->ResetCounts();
    SDL_RenderSetClipRect(renderer_, nullptr);

    // The 9:16 area, on whole pixels so bars and fills meet without a seam.
    const float s = std::min(static_cast<float>(width) / kReference.x, static_cast<float>(height) / kReference.y);
    const int left = static_cast<int>(std::lround((static_cast<float>(width) - kReference.x * s) * 0.5f));
    const int top = static_cast<int>(std::lround((static_cast<float>(height) - kReference.y * s) * 0.5f));
    const int right = width - left;
    const int bottom = height - top;
    if (left > 0 || top > 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        const SDL_Rect bars[4] = {{0, 0, left, height},
                                  {right, 0, width - right, height},
                                  {0, 0, width, top},
                                  {0, bottom, width, height - bottom}};
        SDL_RenderFillRects(renderer_, bars, 4);
    }
    if (!scene) {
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
    const Vector3 worldPos = world ? world->transform().position() : Vector3{};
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
        const Vector3 own = background->transform().position();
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
    if (items_.empty() ||
        !Covers(*items_.front().renderer, items_.front().renderer->background ? backView : worldView, clip)) {
        const Color clear = (background ? background->clearColor : worldCam.clearColor).WithAlpha(1.0f);
        FillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left), area, clear);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const Item& item : items_) DrawRenderer(*item.renderer, item.renderer->background ? backView : worldView);
    stats_.renderers = static_cast<int>(items_.size());

    DrawCanvas(*scene, width, height);
    batch_->Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_->EndFrame();
    stats_.triangles = batch_->triangles();
    stats_.geometryCalls = batch_->calls();
}

void RenderSystem::DrawRenderer(const Renderer& r, const View& view) {
    const float alpha = InheritedAlpha(r);
    const Material& m = r.material;
    if ((m.color.a * alpha <= 0.0f) && (!m.gradient || m.color2.a * alpha <= 0.0f)) return;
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
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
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
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    const Vector2 tiling{std::abs(m.mainTextureScale.x) > 1e-4f ? m.mainTextureScale.x : 1.0f,
                         std::abs(m.mainTextureScale.y) > 1e-4f ? m.mainTextureScale.y : 1.0f};
    const float copyPixels = std::hypot(map.ax, map.ay) / std::abs(tiling.x);
    const Made* texture = Texture(m.texture, copyPixels, false);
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

    batch_->Use(texture->texture);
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
                        batch_->Quad(corners, colors, u, v);
                        continue;
                    }
                }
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
            colors_.push_back(Tinted(texture->argb[static_cast<size_t>(ty * texture->width + tx)], ToSdl(paint.At(p.y))));
        }
    }
    batch_->Fringe(pixels_, colors_);
    return true;
}

bool RenderSystem::DrawAxisAlignedBox(const Renderer& r, const View& view, float alpha) {
    // Only the software rasteriser needs this; elsewhere triangles give the exact gradient.
    if (!software_) return false;
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    if (!Upright(map)) return false;
    const float x0 = std::round(map.cx - std::abs(map.ax) * 0.5f);
    const float x1 = std::round(map.cx + std::abs(map.ax) * 0.5f);
    const float y0 = std::round(map.cy - std::abs(map.by) * 0.5f);
    const float y1 = std::round(map.cy + std::abs(map.by) * 0.5f);
    if (x1 <= x0 || y1 <= y0) return true;
    const Paint paint = PaintOf(r.material, alpha);
    if (!paint.gradient) {
        FillRect(x0, y0, x1 - x0, y1 - y0, paint.bottom);
        return true;
    }
    // Local +y points up the screen unless the object is flipped.
    const bool upright = map.by < 0;
    float runStart = y0;
    SDL_Color run = ToSdl(paint.bottom);
    for (float y = y0; y <= y1; y += 1.0f) {
        SDL_Color c = run;
        if (y < y1) {
            const float t = (y + 0.5f - y0) / (y1 - y0);
            c = ToSdl(Mix(paint.bottom, paint.top, upright ? 1.0f - t : t));
        }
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
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    int size = 0;
    SDL_Texture* disc = nullptr;
    if (!r.material.texture.empty()) {
        // The texture's square holds the disc and its clear border: one texture pixel a drawn pixel.
        const float across = map.extent() + 2.0f * static_cast<float>(ProceduralTextures::kDiscPadding);
        if (const Made* made = Texture(r.material.texture, across, true)) {
            disc = made->texture;
            size = made->width;
        }
    }
    if (!disc) disc = DiscTexture(map.extent(), &size);
    if (!disc) return;
    const Paint paint = PaintOf(r.material, alpha);
    const SDL_Color bottom = ToSdl(paint.At(-0.5f));
    const SDL_Color top = ToSdl(paint.At(0.5f));
    batch_->Use(disc);
    // The texture's disc sits inside a clear border; the quad grows by it so the edge lands on the unit circle.
    const float e = 0.5f * static_cast<float>(size) / static_cast<float>(size - 2 * ProceduralTextures::kDiscPadding);
    const PixelPoint corners[4] = {map({-e, -e}), map({e, -e}), map({e, e}), map({-e, e})};
    const SDL_Color colors[4] = {bottom, bottom, top, top};
    const float u[4] = {0, 1, 1, 0};
    const float v[4] = {1, 1, 0, 0};
    batch_->Quad(corners, colors, u, v);
}

void RenderSystem::DrawMesh(const Renderer& r, const View& view, float alpha) {
    const Mesh* mesh = MeshLibrary::Find(r.mesh);
    if (!mesh) {
        WarnOnce("No mesh named", r.mesh);
        return;
    }
    const Transform& t = r.transform();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 pos = t.position();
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
        if (const Image* image = e.object->GetComponent<Image>(); image && image->enabled()) {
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
    SDL_Texture* disc = ExactDisc(size);
    if (!disc) return;
    batch_->Use(disc);
    const SDL_Color c = ToSdl(color);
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
    batch_->Flush();
    const SDL_Color sc = ToSdl(c);
    SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &rect);
}

namespace {
SDL_Texture* Upload(SDL_Renderer* renderer, const Pixels& p, bool smooth) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, p.argb.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}
}  // namespace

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

SDL_Texture* RenderSystem::ExactDisc(int size) {
    size = std::clamp(size, 4, 2048);
    if (auto it = exactDiscs_.find(size); it != exactDiscs_.end()) return it->second;
    SDL_Texture* t = Upload(renderer_, ProceduralTextures::Disc(size), false);
    exactDiscs_[size] = t;
    return t;
}

const RenderSystem::Made* RenderSystem::Texture(std::string_view name, float drawnWidth, bool disc) {
    const bool game = library_ && library_->Has(name);
    int width = 0;
    if (game && library_->IsPainted(name)) {
        // Smooth scaling hides a size a little off; the software renderer samples the nearest
        // pixel, so it gets a painting within a few percent of what it draws (at most 32 steps an octave).
        if (software_) {
            const float d = std::clamp(drawnWidth, static_cast<float>(TextureLibrary::kMinWidth),
                                       static_cast<float>(TextureLibrary::kMaxWidth));
            const int grain = std::max(1, static_cast<int>(d / 32.0f));
            width = std::max(TextureLibrary::kMinWidth, static_cast<int>(std::lround(d / static_cast<float>(grain))) * grain);
        } else {
            width = TextureLibrary::Step(drawnWidth);
        }
    }
    if (auto it = textures_.find(MadeKeyView{name, width, disc}); it != textures_.end()) {
        return it->second.texture ? &it->second : nullptr;
    }
    Pixels p;
    if (game) {
        TextureImage image = library_->Paint(name, width);
        p = {image.width, image.height, std::move(image.pixels)};
    } else {
        p = ProceduralTextures::Make(name);
    }
    Made made;
    if (!p.empty()) {
        if (disc) CutToDisc(p);
        made.texture = Upload(renderer_, p, !software_);
        made.width = p.width;
        made.height = p.height;
        made.argb = std::move(p.argb);
    }
    if (!made.texture) WarnOnce("No texture named", name);
    auto [it, added] = textures_.emplace(MadeKey{std::string(name), width, disc}, std::move(made));
    return it->second.texture ? &it->second : nullptr;
}

}  // namespace engine
