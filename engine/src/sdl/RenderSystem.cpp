#include "engine/RenderSystem.h"

// Design note. Everything is drawn as triangles except three cases where SDL's software
// rasteriser, which walks each triangle's whole bounding box, would be slow: axis-aligned boxes
// (the sky, panels) become filled rectangles, one per run of rows of the same gradient colour;
// circles and ellipses are a quad showing a pre-made anti-aliased disc instead of a fan of thin
// triangles; rounded panels are three rectangles and four quarter discs. Each keeps its look on
// every renderer, so screenshots and windows agree.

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

Paint PaintOf(const Material& m) { return {m.color, m.color2, m.gradient}; }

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

void RenderSystem::ReleaseTextures() {
    for (auto& [size, t] : discs_) SDL_DestroyTexture(t);
    for (auto& [name, t] : textures_) {
        if (t) SDL_DestroyTexture(t);
    }
    discs_.clear();
    textures_.clear();
    discSizes_.clear();
    text_->ClearCache();
}

void RenderSystem::WarnOnce(const std::string& what) {
    if (warned_.insert(what).second) Log::Error(what);
}

namespace {
Affine LocalToPixel(const Transform& t, const PixelPoint origin, float scale) {
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 ex = q * Vector3{s.x, 0, 0};
    const Vector3 ey = q * Vector3{0, s.y, 0};
    return {ex.x * scale, -ex.y * scale, ey.x * scale, -ey.y * scale, origin.x, origin.y};
}
/// An opaque, unturned box that hides every pixel of `area`.
bool CoversArea(const Renderer& r, const Affine& map, const SDL_Rect& area) {
    const Material& m = r.material;
    if (r.shape != Shape::Box || m.color.a < 1.0f || (m.gradient && m.color2.a < 1.0f)) return false;
    if (std::abs(map.ay) > 1e-3f || std::abs(map.bx) > 1e-3f) return false;
    const float halfW = std::abs(map.ax) * 0.5f;
    const float halfH = std::abs(map.by) * 0.5f;
    return std::round(map.cx - halfW) <= static_cast<float>(area.x) &&
           std::round(map.cx + halfW) >= static_cast<float>(area.x + area.w) &&
           std::round(map.cy - halfH) <= static_cast<float>(area.y) &&
           std::round(map.cy + halfH) >= static_cast<float>(area.y + area.h);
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

    const Camera* world = nullptr;
    const Camera* background = nullptr;
    for (const auto& o : scene->objects()) {
        if (!Visible(*o)) continue;
        for (const Camera* c : o->GetComponents<Camera>()) {
            if (!c->enabled()) continue;
            if (c->isBackground && !background) background = c;
            if (!c->isBackground && !world) world = c;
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

    // Creation order, then a stable sort: equal layers keep the order their objects were made in.
    std::vector<const Renderer*> items;
    items.reserve(scene->objects().size());
    for (const auto& o : scene->objects()) {
        if (!Visible(*o)) continue;
        for (const Renderer* r : o->GetComponents<Renderer>()) {
            if (r->enabled()) items.push_back(r);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Renderer* a, const Renderer* b) {
        if (a->background != b->background) return a->background;
        return a->sortingOrder < b->sortingOrder;
    });
    // An opaque sky that fills the picture makes clearing it first wasted work (a full-screen fill).
    const SDL_Rect clip{left, top, right - left, bottom - top};
    if (items.empty() || !Covers(*items.front(), items.front()->background ? backView : worldView, clip)) {
        const Color clear = (background ? background->clearColor : worldCam.clearColor).WithAlpha(1.0f);
        FillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left), area, clear);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const Renderer* r : items) DrawRenderer(*r, r->background ? backView : worldView);
    stats_.renderers = static_cast<int>(items.size());

    DrawCanvas(*scene, width, height);
    batch_->Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_->EndFrame();
    stats_.triangles = batch_->triangles();
    stats_.geometryCalls = batch_->calls();
}

void RenderSystem::DrawRenderer(const Renderer& r, const View& view) {
    if (r.material.color.a <= 0.0f && (!r.material.gradient || r.material.color2.a <= 0.0f)) return;
    static const std::vector<Vector2> kBox{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static const std::vector<int> kBoxTriangles{0, 1, 2, 0, 2, 3};
    switch (r.shape) {
        case Shape::Box:
            if (!DrawAxisAlignedBox(r, view)) DrawFlatShape(r, view, kBox, kBoxTriangles);
            break;
        case Shape::Circle:
        case Shape::Ellipse:
            DrawDisc(r, view);
            break;
        case Shape::Polygon:
            DrawFlatShape(r, view, r.points, PolygonTriangulator::Triangulate(r.points));
            break;
        case Shape::Outline:
            if (const auto* outline = r.GetComponent<Outline>()) {
                DrawFlatShape(r, view, outline->points, PolygonTriangulator::Triangulate(outline->points));
            }
            break;
        case Shape::Quad:
            DrawQuad(r, view);
            break;
        case Shape::Mesh3D:
            DrawMesh(r, view);
            break;
    }
}

void RenderSystem::DrawFlatShape(const Renderer& r, const View& view, const std::vector<Vector2>& local,
                                 const std::vector<int>& triangles) {
    if (local.size() < 3 || triangles.empty()) return;
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    Paint paint = PaintOf(r.material);
    if (paint.gradient) {
        const auto [lo, hi] = std::minmax_element(local.begin(), local.end(),
                                                  [](const Vector2& a, const Vector2& b) { return a.y < b.y; });
        paint.y0 = lo->y;
        paint.y1 = hi->y;
    }
    std::vector<PixelPoint> pixels;
    std::vector<SDL_Color> colors;
    pixels.reserve(local.size());
    colors.reserve(local.size());
    for (const Vector2& p : local) {
        pixels.push_back(map(p));
        colors.push_back(ToSdl(paint.At(p.y)));
    }
    batch_->FillPolygon(pixels, colors, triangles, antialias_);
}

bool RenderSystem::DrawAxisAlignedBox(const Renderer& r, const View& view) {
    // Only the software rasteriser needs this; elsewhere triangles give the exact gradient.
    if (!software_) return false;
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    if (std::abs(map.ay) > 1e-3f || std::abs(map.bx) > 1e-3f) return false;
    const float x0 = std::round(map.cx - std::abs(map.ax) * 0.5f);
    const float x1 = std::round(map.cx + std::abs(map.ax) * 0.5f);
    const float y0 = std::round(map.cy - std::abs(map.by) * 0.5f);
    const float y1 = std::round(map.cy + std::abs(map.by) * 0.5f);
    if (x1 <= x0 || y1 <= y0) return true;
    const Material& m = r.material;
    if (!m.gradient) {
        FillRect(x0, y0, x1 - x0, y1 - y0, m.color);
        return true;
    }
    // Local +y points up the screen unless the object is flipped.
    const bool upright = map.by < 0;
    float runStart = y0;
    SDL_Color run = ToSdl(m.color);
    for (float y = y0; y <= y1; y += 1.0f) {
        SDL_Color c = run;
        if (y < y1) {
            const float t = (y + 0.5f - y0) / (y1 - y0);
            c = ToSdl(Mix(m.color, m.color2, upright ? 1.0f - t : t));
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

void RenderSystem::DrawDisc(const Renderer& r, const View& view) {
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    int size = 0;
    SDL_Texture* disc = r.material.texture.empty() ? nullptr : TexturedDisc(r.material.texture, &size);
    if (!disc) disc = DiscTexture(map.extent(), &size);
    if (!disc) return;
    const Paint paint = PaintOf(r.material);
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

void RenderSystem::DrawQuad(const Renderer& r, const View& view) {
    static const std::vector<Vector2> kBox{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static const std::vector<int> kBoxTriangles{0, 1, 2, 0, 2, 3};
    SDL_Texture* texture = r.material.texture.empty() ? nullptr : NamedTexture(r.material.texture);
    if (!texture) {
        DrawFlatShape(r, view, kBox, kBoxTriangles);
        return;
    }
    const Affine map = LocalToPixel(r.transform(), view.ToPixel(r.transform().position().xy()), view.scale());
    const Paint paint = PaintOf(r.material);
    batch_->Use(texture);
    // The renderer clamps texture coordinates, so a moved texture is cut where it wraps: at most
    // two pieces across and two up, each showing part of one copy.
    const Vector2 offset = r.material.mainTextureOffset;
    const auto pieces = [](float start) {
        const float from = start - std::floor(start);
        std::array<std::array<float, 3>, 2> out{};  // local start, local end, texture start
        int count = 0;
        out[count++] = {0.0f, 1.0f - from, from};
        if (from > 1e-6f) out[count++] = {1.0f - from, 1.0f, 0.0f};
        return std::make_pair(out, count);
    };
    const auto [across, nAcross] = pieces(offset.x);
    const auto [up, nUp] = pieces(offset.y);
    for (int i = 0; i < nAcross; ++i) {
        for (int j = 0; j < nUp; ++j) {
            const float lx0 = across[static_cast<size_t>(i)][0] - 0.5f, lx1 = across[static_cast<size_t>(i)][1] - 0.5f;
            const float ly0 = up[static_cast<size_t>(j)][0] - 0.5f, ly1 = up[static_cast<size_t>(j)][1] - 0.5f;
            const float u0 = across[static_cast<size_t>(i)][2], u1 = u0 + (lx1 - lx0);
            const float t0 = up[static_cast<size_t>(j)][2], t1 = t0 + (ly1 - ly0);
            // Texture rows run down the image; t runs up the shape.
            const float vBottom = 1.0f - t0, vTop = 1.0f - t1;
            const PixelPoint corners[4] = {map({lx0, ly0}), map({lx1, ly0}), map({lx1, ly1}), map({lx0, ly1})};
            const SDL_Color cb = ToSdl(paint.At(ly0));
            const SDL_Color ct = ToSdl(paint.At(ly1));
            const SDL_Color colors[4] = {cb, cb, ct, ct};
            const float u[4] = {u0, u1, u1, u0};
            const float v[4] = {vBottom, vBottom, vTop, vTop};
            batch_->Quad(corners, colors, u, v);
        }
    }
}

void RenderSystem::DrawMesh(const Renderer& r, const View& view) {
    const Mesh* mesh = MeshLibrary::Find(r.mesh);
    if (!mesh) {
        WarnOnce("No mesh named '" + r.mesh + "'");
        return;
    }
    const Transform& t = r.transform();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 pos = t.position();
    std::vector<PixelPoint> pixels;
    std::vector<float> depth;
    pixels.reserve(mesh->vertices.size());
    depth.reserve(mesh->vertices.size());
    for (const Vector3& v : mesh->vertices) {
        const Vector3 w = pos + q * v.Scaled(s);
        pixels.push_back(view.ToPixel(w.xy()));
        depth.push_back(w.z);
    }
    struct Lit {
        const Mesh::Face* face;
        float depth;
        float light;
    };
    // The camera looks along +z; light comes from the upper left, in front.
    const Vector3 toLight = Vector3{-0.35f, 0.55f, -0.76f} * (1.0f / Vector3{-0.35f, 0.55f, -0.76f}.magnitude());
    std::vector<Lit> visible;
    for (const Mesh::Face& f : mesh->faces) {
        const Vector3 scaled{f.normal.x / (s.x == 0 ? 1 : s.x), f.normal.y / (s.y == 0 ? 1 : s.y),
                             f.normal.z / (s.z == 0 ? 1 : s.z)};
        Vector3 n = q * scaled;
        const float m = n.magnitude();
        if (m <= 0) continue;
        n = n * (1.0f / m);
        if (n.z >= 0) continue;  // faces away
        const float d =
            (depth[static_cast<size_t>(f.a)] + depth[static_cast<size_t>(f.b)] + depth[static_cast<size_t>(f.c)]) /
            3.0f;
        const float diffuse = std::max(0.0f, n.x * toLight.x + n.y * toLight.y + n.z * toLight.z);
        visible.push_back({&f, d, 0.4f + 0.6f * diffuse});
    }
    // Far faces first, so nearer ones cover them.
    std::sort(visible.begin(), visible.end(), [](const Lit& a, const Lit& b) { return a.depth > b.depth; });
    batch_->Use(nullptr);
    const Color base = r.material.color;
    for (const Lit& l : visible) {
        const SDL_Color c = ToSdl({base.r * l.light, base.g * l.light, base.b * l.light, base.a});
        const int a = batch_->Vertex(pixels[static_cast<size_t>(l.face->a)], c);
        const int b = batch_->Vertex(pixels[static_cast<size_t>(l.face->b)], c);
        const int d = batch_->Vertex(pixels[static_cast<size_t>(l.face->c)], c);
        batch_->Triangle(a, b, d);
    }
}

void RenderSystem::DrawCanvas(const Scene& scene, int width, int height) {
    struct Element {
        const GameObject* object;
        const Canvas* canvas;
        int order;
    };
    std::vector<Element> elements;
    for (const auto& o : scene.objects()) {
        if (!Visible(*o) || !o->GetComponent<RectTransform>()) continue;
        const Canvas* canvas = nullptr;
        for (const Transform* t = &o->transform(); t && !canvas; t = t->parent()) {
            canvas = t->gameObject().GetComponent<Canvas>();
        }
        if (!canvas || !canvas->enabled()) continue;
        elements.push_back({o.get(), canvas, canvas->sortingOrder});
    }
    std::stable_sort(elements.begin(), elements.end(),
                     [](const Element& a, const Element& b) { return a.order < b.order; });
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (const Element& e : elements) {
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
            DrawImage(*e.object, x, y, rw, rh, unit);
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

void RenderSystem::DrawImage(const GameObject& o, float x, float y, float w, float h, float unit) {
    const Image& image = *o.GetComponent<Image>();
    Color color = image.color;
    if (const Button* button = o.GetComponent<Button>(); button && !button->interactable) {
        color = {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a * 0.5f};
    }
    if (color.a <= 0.0f || w <= 0.0f || h <= 0.0f) return;
    if (!image.icon.empty()) {
        const Icon& icon = IconShapes::Get(image.icon);
        if (icon.empty()) {
            WarnOnce("No icon named '" + image.icon + "'");
            return;
        }
        const float size = std::min(w, h);
        const float left = x + (w - size) * 0.5f;
        const float top = y + (h - size) * 0.5f;
        const SDL_Color c = ToSdl(color);
        for (size_t i = 0; i < icon.outlines.size(); ++i) {
            const Outline2D& outline = icon.outlines[i];
            std::vector<PixelPoint> pixels;
            for (const Vector2& p : outline) pixels.push_back({left + p.x * size, top + (1.0f - p.y) * size});
            batch_->FillPolygon(pixels, std::vector<SDL_Color>(pixels.size(), c), icon.triangles[i], antialias_);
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
    int size = 0;
    SDL_Texture* disc = DiscTexture(2 * r, &size);
    if (!disc) return;
    batch_->Use(disc);
    const SDL_Color c = ToSdl(color);
    const SDL_Color colors[4] = {c, c, c, c};
    // Each corner shows the matching quarter of the disc, from its edge (inside the clear border) to its centre.
    const float a = static_cast<float>(ProceduralTextures::kDiscPadding) / static_cast<float>(size);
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

SDL_Texture* RenderSystem::TexturedDisc(const std::string& name, int* size) {
    const std::string key = name + "@disc";
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        // The texture seen through a disc: its alpha times the disc's coverage.
        Pixels p = ProceduralTextures::Make(name);
        if (!p.empty()) {
            const Pixels disc = ProceduralTextures::Disc(p.width);
            for (size_t i = 0; i < p.argb.size(); ++i) {
                const uint32_t a = ((p.argb[i] >> 24) * (disc.argb[i] >> 24) + 127) / 255;
                p.argb[i] = (a << 24) | (p.argb[i] & 0xFFFFFF);
            }
        }
        SDL_Texture* t = p.empty() ? nullptr : Upload(renderer_, p, !software_);
        if (!t) WarnOnce("No texture named '" + name + "'; drawn in its colour");
        it = textures_.emplace(key, t).first;
        discSizes_[key] = p.width;
    }
    *size = discSizes_[key];
    return it->second;
}

SDL_Texture* RenderSystem::NamedTexture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    const Pixels p = ProceduralTextures::Make(name);
    SDL_Texture* t = p.empty() ? nullptr : Upload(renderer_, p, !software_);
    if (!t) WarnOnce("No texture named '" + name + "'; drawn in its colour");
    textures_[name] = t;
    return t;
}

}  // namespace engine
