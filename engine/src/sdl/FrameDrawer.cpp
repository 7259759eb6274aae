#include "FrameDrawer.h"

// A frame: the black bars or the night around the picture, the cameras, the renderers in their
// order (an opaque sky that fills the picture spares clearing it first; shapes wholly outside are
// skipped), then the canvases. How each kind of shape is drawn lives in the files named in
// FrameDrawer.h.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "ProceduralTextures.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "TextRenderer.h"
#include "engine/TextureLibrary.h"
#include "engine/UI.h"

namespace engine {

namespace {
/// An opaque, unturned box as wide as `area` at least: the rows it hides, from `y0` to `y1`.
bool HidesRows(const Renderer& r, const Affine& map, const SDL_Rect& area, float* y0, float* y1) {
    const Material& m = r.material;
    if (r.shape != Shape::Box || !m.texture.empty() || r.inheritAlpha || m.color.a < 1.0f ||
        (m.gradient && m.color2.a < 1.0f)) {
        return false;
    }
    if (!Upright(map)) return false;
    const float halfW = std::abs(map.ax) * 0.5f;
    const float halfH = std::abs(map.by) * 0.5f;
    *y0 = std::round(map.cy - halfH);
    *y1 = std::round(map.cy + halfH);
    return std::round(map.cx - halfW) <= static_cast<float>(area.x) &&
           std::round(map.cx + halfW) >= static_cast<float>(area.x + area.w);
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

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(&text), batch_(std::make_unique<GeometryBatch>(renderer)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software rasteriser puts vertices on whole pixels, so a one-pixel fringe would come and go
    // along a slanted edge; two pixels always cover it.
    if (software_) {
        batch_->SetFringe(2.0f);
        batch_->SetWholePixels(true);
    }
    strips_.reserve(kStrips);
}

FrameDrawer::~FrameDrawer() {
    ahead_.clear();  // waits for paintings on a second thread
    ReleaseTextures();
}

void FrameDrawer::WarnOnce(std::string_view what, std::string_view name) {
    std::string line = std::string(what) + " '" + std::string(name) + "'";
    if (warned_.insert(line).second) Log::Error(line + "; drawn in its colour");
}

bool FrameDrawer::OutsidePicture(const Renderer& r, const View& view) const {
    const std::vector<Vector2>* local = nullptr;
    switch (r.shape) {
        case Shape::Box:
        case Shape::Quad:
        case Shape::Circle:
        case Shape::Ellipse:
            local = &kBox;
            break;
        case Shape::Polygon:
            local = &r.points;
            break;
        case Shape::Outline:
            if (const auto* outline = r.GetComponent<Outline>()) local = &outline->points;
            break;
        case Shape::Mesh3D:
            break;
    }
    if (!local || local->empty()) return false;
    const Affine map = LocalToPixel(r.transform(), view);
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (const Vector2& p : *local) {
        const PixelPoint q = map(p);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Room for a fringe, and for a disc's texture border.
    const float margin = 4.0f + 2.0f * static_cast<float>(ProceduralTextures::kDiscPadding);
    return x1 + margin < static_cast<float>(clipLeft_) || x0 - margin > static_cast<float>(clipRight_) ||
           y1 + margin < static_cast<float>(clipTop_) || y0 - margin > static_cast<float>(clipBottom_);
}

bool FrameDrawer::CoveredByOpaqueBoxes(const View& worldView, const View& backView, const SDL_Rect& area) {
    // A pixel under an opaque box shows the box or what is drawn over it, whatever was there before.
    bands_.clear();
    for (const Item& item : items_) {
        const Renderer& r = *item.renderer;
        if (r.shape != Shape::Box) continue;
        const View& view = r.background ? backView : worldView;
        float y0 = 0, y1 = 0;
        if (HidesRows(r, LocalToPixel(r.transform(), view), area, &y0,
                      &y1)) {
            bands_.push_back({y0, y1});
        }
    }
    std::sort(bands_.begin(), bands_.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
    float reached = static_cast<float>(area.y);
    for (const Band& b : bands_) {
        if (b.top > reached) break;
        reached = std::max(reached, b.bottom);
    }
    return reached >= static_cast<float>(area.y + area.h);
}

void FrameDrawer::Draw(const Scene* scene, int width, int height) {
    stats_ = {};
    ++frame_;
    batch_->ResetCounts();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    direct_ = DirectTarget();

    // The 9:16 area, on whole pixels so bars and fills meet without a seam.
    const float s = std::min(static_cast<float>(width) / kReference.x, static_cast<float>(height) / kReference.y);
    const int left = static_cast<int>(std::lround((static_cast<float>(width) - kReference.x * s) * 0.5f));
    const int top = static_cast<int>(std::lround((static_cast<float>(height) - kReference.y * s) * 0.5f));
    const int right = width - left;
    const int bottom = height - top;
    clipLeft_ = left;
    clipTop_ = top;
    clipRight_ = right;
    clipBottom_ = bottom;
    // The bars beside or above and below the picture take the world camera's clear colour, so a
    // screen of another shape (a tall phone) shows the scene's night around it, not black.
    const auto fillBars = [&](const Color& color) {
        if (left <= 0 && top <= 0) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), 255);
        const SDL_Rect bars[4] = {{0, 0, left, height},
                                  {right, 0, width - right, height},
                                  {0, 0, width, top},
                                  {0, bottom, width, height - bottom}};
        SDL_RenderFillRects(renderer_, bars, 4);
    };
    if (!scene) {
        fillBars({0, 0, 0, 1});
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
    PaintAhead(bottom - top);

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
    fillBars(worldCam.clearColor);
    const Vector3 worldPos = world ? world->transform().drawnPosition() : Vector3{};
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
        const Vector3 own = background->transform().drawnPosition();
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
    if (!CoveredByOpaqueBoxes(worldView, backView, clip)) {
        const Color clear = (background ? background->clearColor : worldCam.clearColor).WithAlpha(1.0f);
        FillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left), area, clear);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    clipped_ = true;
    for (const Item& item : items_) DrawRenderer(*item.renderer, item.renderer->background ? backView : worldView);
    stats_.renderers = static_cast<int>(items_.size());

    DrawCanvas(*scene, width, height);
    batch_->Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    text_->EndFrame();
    stats_.triangles = batch_->triangles();
    stats_.geometryCalls = batch_->calls();
    stats_.copies = batch_->copies();
    ForgetUnused();
}

void FrameDrawer::DrawRenderer(const Renderer& r, const View& view) {
    const float alpha = InheritedAlpha(r);
    const Material& m = r.material;
    if ((m.color.a * alpha <= 0.0f) && (!m.gradient || m.color2.a * alpha <= 0.0f)) return;
    if (OutsidePicture(r, view)) return;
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

}  // namespace engine
