/*
 * Draws the canvases' elements over the frame. Visible elements are collected with their canvas,
 * sorted, converted from canvas units to pixels and drawn as focus ring, image and text, in that
 * order. Shapes go either into a shared batch or directly to the renderer, so the batch is flushed
 * before direct drawing to keep later things on top. The software renderer takes its own path for
 * icons and corners, copying pixels instead of drawing triangles.
 */
#include "FrameDrawer.h"

// The UI: each canvas's elements in order, an Image under its Text. Rounded panels are three
// rectangles and four quarter discs; icons are rasterised once at their size where the software
// renderer draws them.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "IconShapes.h"
#include "ProceduralTextures.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "TextRenderer.h"
#include "engine/UI.h"

namespace engine {

namespace {
/// The ring around the element that has the keyboard's focus.
constexpr Color kFocusRing{1.0f, 0.86f, 0.45f, 1.0f};
}  // namespace

void FrameDrawer::DrawCanvas(const Scene& scene, int width, int height) {
    elements_.clear();
    for (const auto& o : scene.objects()) {
        if (!Visible(*o) || !o->GetComponent<RectTransform>()) continue;
        const Canvas* canvas = nullptr;
        // The nearest canvas upwards decides. If that one is disabled the element is left out,
        // even when an outer canvas is enabled.
        for (const Transform* t = &o->transform(); t && !canvas; t = t->parent()) {
            canvas = t->gameObject().GetComponent<Canvas>();
        }
        if (!canvas || !canvas->enabled()) continue;
        elements_.push_back({o.get(), canvas, canvas->sortingOrder, static_cast<int>(elements_.size())});
    }
    // std::sort does not keep equal items in order, so the collecting index breaks ties and later
    // objects stay on top.
    std::sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    // The element the pointer holds down is drawn pressed.
    const Component* held = const_cast<Scene&>(scene).uiInput().pressed();
    // attached() is asked before gameObject(), since the component may have left its object.
    const GameObject* heldObject = held && held->attached() ? &held->gameObject() : nullptr;
    // The element with the keyboard's focus wears a gold ring.
    const Component* focus = const_cast<Scene&>(scene).uiInput().focused();
    const GameObject* focusObject = focus && focus->attached() ? &focus->gameObject() : nullptr;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (const Element& e : elements_) {
        const Vector2 ref = e.canvas->referenceResolution;
        const float unit = std::min(w / ref.x, h / ref.y);
        const float ox = (w - ref.x * unit) * 0.5f;
        const float oy = (h - ref.y * unit) * 0.5f;
        const Rect rect = e.object->GetComponent<RectTransform>()->WorldRect();
        const float x = ox + rect.x * unit;
        // Canvas y grows upwards and pixel y downwards, so the top edge is measured from the
        // bottom. At unit 0.5 on a 960 high screen, an element at y 910 with height 100 starts at
        // pixel 960 - 505 = 455.
        const float y = h - (oy + (rect.y + rect.height) * unit);
        const float rw = rect.width * unit;
        const float rh = rect.height * unit;
        const Image* image = e.object->GetComponent<Image>();
        // Drawn before the image, which then covers the middle and leaves a border showing. At
        // unit 0.5 it is 5.5 pixels wide; the fixed 2 keeps it visible on small screens.
        if (e.object == focusObject) {
            const float ring = 7.0f * unit + 2.0f;
            const float radius = (image ? image->cornerRadius * unit : 0.0f) + ring;
            DrawRoundedRect(x - ring, y - ring, rw + 2 * ring, rh + 2 * ring, std::min(radius, (rh + 2 * ring) * 0.5f),
                            kFocusRing);
        }
        if (image && image->enabled()) {
            DrawImage(*e.object, x, y, rw, rh, unit, e.object == heldObject);
        }
        if (const Text* label = e.object->GetComponent<Text>(); label && label->enabled() && !label->text.empty()) {
            // Text is drawn straight to the renderer; shapes still waiting in the batch would
            // otherwise land on top of it.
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

void FrameDrawer::DrawImage(const GameObject& o, float x, float y, float w, float h, float unit, bool held) {
    const Image& image = *o.GetComponent<Image>();
    Color color = image.color;
    // The disabled look wins over the pressed one, so a greyed button does not react to being
    // held.
    if (const Button* button = o.GetComponent<Button>(); button && !button->interactable) {
        color = {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a * 0.5f};
    } else if (held) {
        color = {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, color.a};
    }
    if (color.a <= 0.0f || w <= 0.0f || h <= 0.0f) return;
    // An icon replaces the panel: no background or rounded corners are drawn for it.
    if (!image.icon.empty()) {
        const Icon& icon = IconShapes::Get(image.icon);
        if (icon.empty()) {
            WarnOnce("No icon named", image.icon);
            return;
        }
        // The icon keeps its square shape, centred along the longer side.
        const float size = std::min(w, h);
        const float left = x + (w - size) * 0.5f;
        const float top = y + (h - size) * 0.5f;
        const SDL_Color c = ToSdl(color);
        if (software_) {
            // Rasterised once at its size and copied: its curves are many small triangles.
            const int pixels = std::max(1, static_cast<int>(std::lround(size)));
            // Without a mask the code falls through to the polygons below, so the icon still
            // appears.
            if (Made* mask = IconMask(image.icon, icon, pixels)) {
                CopyPixels(*mask, c, {0, 0, pixels, pixels}, static_cast<int>(std::lround(left)),
                           static_cast<int>(std::lround(top)));
                return;
            }
        }
        for (size_t i = 0; i < icon.outlines.size(); ++i) {
            const Outline2D& outline = icon.outlines[i];
            pixels_.clear();
            // Outline points run from 0 to 1 with y upwards, hence the flip. Each outline is
            // filled using the triangle list of the same index.
            for (const Vector2& p : outline) pixels_.push_back({left + p.x * size, top + (1.0f - p.y) * size});
            colors_.assign(pixels_.size(), c);
            batch_->FillPolygon(pixels_, colors_, icon.triangles[i], antialias);
        }
        return;
    }
    // At most half the shorter side: a corner radius of 20 at unit 0.5 is 10, but a panel 60 by 16
    // pixels gets 8.
    const float radius = std::min(image.cornerRadius * unit, std::min(w, h) * 0.5f);
    if (radius < 0.5f) {
        FillRect(x, y, w, h, color);
    } else {
        DrawRoundedRect(x, y, w, h, radius, color);
    }
}

void FrameDrawer::DrawRoundedRect(float x, float y, float w, float h, float radius, const Color& color) {
    // Whole pixels, so the three bands and four corners neither overlap nor leave gaps.
    const float x0 = std::round(x), y0 = std::round(y), x1 = std::round(x + w), y1 = std::round(y + h);
    // The radius is a whole number from 1 up to half the shorter side. For 40 by 20 and radius 30
    // it is 10, which leaves the side bands no height, and FillRect skips them.
    const float r = std::max(1.0f, std::min(std::round(radius), std::floor(std::min(x1 - x0, y1 - y0) * 0.5f)));
    // One band of full height between the corners, then one at each side between the upper and
    // lower corners. Were they to overlap, a translucent colour would be blended twice and show
    // darker seams.
    FillRect(x0 + r, y0, x1 - x0 - 2 * r, y1 - y0, color);
    FillRect(x0, y0 + r, r, y1 - y0 - 2 * r, color);
    FillRect(x1 - r, y0 + r, r, y1 - y0 - 2 * r, color);
    // A disc of exactly the corners' size, so each corner shows its texels one to one.
    const int pad = ProceduralTextures::kDiscPadding;
    const int size = 2 * static_cast<int>(r) + 2 * pad;
    Made* made = ExactDisc(size);
    // The bands are already drawn by now, so without a disc only the corners are missing.
    if (!made) return;
    const SDL_Color c = ToSdl(color);
    if (software_) {
        // half is the radius plus the padding, the disc's centre, where its right and lower
        // quarters begin.
        const int q = static_cast<int>(r), half = size / 2;
        const int left = static_cast<int>(x0), top = static_cast<int>(y0);
        const int right = static_cast<int>(x1) - q, bottom = static_cast<int>(y1) - q;
        CopyPixels(*made, c, {pad, pad, q, q}, left, top);
        CopyPixels(*made, c, {half, pad, q, q}, right, top);
        CopyPixels(*made, c, {half, half, q, q}, right, bottom);
        CopyPixels(*made, c, {pad, half, q, q}, left, bottom);
        return;
    }
    batch_->Use(Sdl(*made));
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

void FrameDrawer::FillRect(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0) return;
    const SDL_Color sc = ToSdl(c);
    // Opaque fills go on to SDL even when direct_ is set.
    if (direct_ && sc.a < 255) {
        // The renderer's own rectangle: corners cut to whole pixels towards zero, at least one
        // pixel each way.
        BlendFill({static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(w), 1),
                   std::max(static_cast<int>(h), 1)},
                  sc);
        return;
    }
    // Queued batch shapes belong beneath this rectangle, so they are drawn first.
    batch_->Flush();
    // An opaque colour needs no blending with what lies below.
    SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &rect);
}

}  // namespace engine
