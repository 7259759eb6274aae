#include "FrameDrawer.h"

// Shapes without a texture, and discs. Everything is drawn as triangles except where SDL's
// software rasteriser, which walks each triangle's whole bounding box, would be slow:
// axis-aligned boxes (the sky, panels) become filled rectangles, one per run of rows of the same
// gradient colour, or copies of a strip of their rows; circles and ellipses are a quad showing a
// pre-made anti-aliased disc instead of a fan of thin triangles. Each keeps its look on every
// renderer, so screenshots and windows agree.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "MeshLibrary.h"
#include "PolygonTriangulator.h"
#include "ProceduralTextures.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace engine {

void FrameDrawer::DrawFlatShape(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha) {
    if (local.size() < 3) return;
    if (PolygonTriangulator::IsConvex(local)) {
        triangles_.clear();
        for (int i = 1; i + 1 < static_cast<int>(local.size()); ++i) triangles_.insert(triangles_.end(), {0, i, i + 1});
    } else {
        PolygonTriangulator::Triangulate(local, triangles_, ring_);
    }
    if (triangles_.empty()) return;
    const Affine map = LocalToPixel(r.transform(), view);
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
    batch_->FillPolygon(pixels_, colors_, triangles_, antialias);
}

template <class RowColor>
SDL_Texture* FrameDrawer::Strip(SDL_Color bottom, SDL_Color top, bool upright, int height, const RowColor& rowColor) {
    const uint32_t b = Packed(bottom), t = Packed(top);
    StripTexture* slot = nullptr;
    for (StripTexture& s : strips_) {
        if (s.bottom == b && s.top == t && s.upright == upright && s.height == height) {
            // A strip is made for a box drawn the same in two frames running: one that changes
            // size or colour every frame would need a new strip every frame.
            const bool running = s.lastFrame + 1 == frame_;
            s.lastFrame = frame_;
            if (s.texture || !running) return s.texture.get();
            slot = &s;
            break;
        }
    }
    if (!slot) {
        if (strips_.size() < kStrips) {
            strips_.push_back({b, t, upright, height, nullptr, frame_});
            return nullptr;
        }
        StripTexture* oldest = nullptr;
        for (StripTexture& s : strips_) {
            if (s.lastFrame + 1 < frame_ && (!oldest || s.lastFrame < oldest->lastFrame)) oldest = &s;
        }
        if (oldest) {
            *oldest = {b, t, upright, height, nullptr, frame_};
        }
        return nullptr;
    }
    if (height > 8192) return nullptr;
    Pixels p{kStripWidth, height, std::vector<uint32_t>(static_cast<size_t>(kStripWidth) * static_cast<size_t>(height))};
    for (int y = 0; y < height; ++y) {
        const uint32_t c = Packed(rowColor(static_cast<float>(y))) | 0xFF000000u;
        std::fill_n(p.argb.begin() + static_cast<std::ptrdiff_t>(y) * kStripWidth, kStripWidth, c);
    }
    TexturePtr texture = Upload(renderer_, p, false);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    slot->texture = std::move(texture);
    return slot->texture.get();
}

bool FrameDrawer::DrawAxisAlignedBox(const Renderer& r, const View& view, float alpha) {
    // Only the software rasteriser needs this; elsewhere triangles give the exact gradient.
    if (!software_) return false;
    const Affine map = LocalToPixel(r.transform(), view);
    if (!Upright(map)) return false;
    const float x0 = std::round(map.cx - std::abs(map.ax) * 0.5f);
    const float x1 = std::round(map.cx + std::abs(map.ax) * 0.5f);
    const float y0 = std::round(map.cy - std::abs(map.by) * 0.5f);
    const float y1 = std::round(map.cy + std::abs(map.by) * 0.5f);
    if (x1 <= x0 || y1 <= y0) return true;
    const Paint paint = PaintOf(r.material, alpha);
    // Local +y points up the screen unless the object is flipped.
    const bool upright = map.by < 0;
    const auto rowColor = [&](float y) {
        const float t = (y + 0.5f - y0) / (y1 - y0);
        return ToSdl(paint.gradient ? Mix(paint.bottom, paint.top, upright ? 1.0f - t : t) : paint.bottom);
    };
    // A large opaque box is copied from a strip of its rows: the renderer's rectangle fill writes
    // past the cache, and what is blended over the box afterwards reads it back from memory.
    const int left = std::max(static_cast<int>(x0), clipLeft_), right = std::min(static_cast<int>(x1), clipRight_);
    const int top = std::max(static_cast<int>(y0), clipTop_), bottom = std::min(static_cast<int>(y1), clipBottom_);
    if (right <= left || bottom <= top) return true;
    const bool opaque = paint.bottom.a >= 1.0f && (!paint.gradient || paint.top.a >= 1.0f);
    if (opaque && direct_) {
        // Each row in its colour, as a copy of the strip would leave it.
        FlushQueued();
        const SDL_Rect bounds = DirectBounds();
        const int x0 = std::max(left, bounds.x), x1 = std::min(right, bounds.x + bounds.w);
        const int r0 = std::max(top, bounds.y), r1 = std::min(bottom, bounds.y + bounds.h);
        for (int y = r0; y < r1 && x1 > x0; ++y) {
            std::fill_n(DirectRow(y) + x0, x1 - x0, Packed(rowColor(static_cast<float>(y))) & 0x00FFFFFFu);
        }
        return true;
    }
    if (opaque && (right - left) * (bottom - top) >= kStripArea) {
        const int height = static_cast<int>(y1 - y0);
        const auto fromTop = [&](float y) { return rowColor(y0 + y); };
        if (SDL_Texture* strip = Strip(ToSdl(paint.bottom), ToSdl(paint.gradient ? paint.top : paint.bottom), upright,
                                       height, fromTop)) {
            for (int x = left; x < right; x += kStripWidth) {
                const int w = std::min(kStripWidth, right - x);
                batch_->Copy(strip, {0, top - static_cast<int>(y0), w, bottom - top}, {x, top, w, bottom - top});
            }
            return true;
        }
    }
    if (!paint.gradient) {
        FillRect(x0, y0, x1 - x0, y1 - y0, paint.bottom);
        return true;
    }
    float runStart = y0;
    SDL_Color run = ToSdl(paint.bottom);
    for (float y = y0; y <= y1; y += 1.0f) {
        SDL_Color c = run;
        if (y < y1) c = rowColor(y);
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

void FrameDrawer::DrawDisc(const Renderer& r, const View& view, float alpha) {
    const Affine map = LocalToPixel(r.transform(), view);
    int size = 0;
    SDL_Texture* disc = nullptr;
    const Paint paint = PaintOf(r.material, alpha);
    const SDL_Color bottom = ToSdl(paint.At(-0.5f));
    const SDL_Color top = ToSdl(paint.At(0.5f));
    // An upright, unflipped round disc of one colour painted at its size is copied as it is.
    const bool round = std::abs(map.ax + map.by) < 0.5f;
    const bool flat = bottom.r == top.r && bottom.g == top.g && bottom.b == top.b && bottom.a == top.a;
    const bool copy = software_ && Upright(map) && map.ax > 0.0f && round && flat;
    if (!r.material.texture.empty()) {
        // The texture's square holds the disc and its clear border: one texture pixel a drawn pixel.
        const float across = map.extent() + 2.0f * static_cast<float>(ProceduralTextures::kDiscPadding);
        if (Made* made = Texture(r.material.texture, across, true)) {
            if (copy && made->width == made->height && std::abs(static_cast<float>(made->width) - across) < 1.0f) {
                const int x = static_cast<int>(std::lround(map.cx - static_cast<float>(made->width) * 0.5f));
                const int y = static_cast<int>(std::lround(map.cy - static_cast<float>(made->height) * 0.5f));
                CopyPixels(*made, bottom, {0, 0, made->width, made->height}, x, y);
                return;
            }
            const float e = 0.5f * static_cast<float>(made->width) /
                            static_cast<float>(made->width - 2 * ProceduralTextures::kDiscPadding);
            if (software_ && flat && Resample(*made, {map.cx, map.cy}, {map.ax, map.ay}, {map.bx, map.by}, e, bottom)) {
                return;
            }
            disc = Sdl(*made);
            size = made->width;
        }
    }
    if (!disc && copy) {
        const int pixels = static_cast<int>(std::lround(map.extent())) + 2 * ProceduralTextures::kDiscPadding;
        if (Made* made = ExactDisc(pixels)) {
            const int x = static_cast<int>(std::lround(map.cx - static_cast<float>(made->width) * 0.5f));
            const int y = static_cast<int>(std::lround(map.cy - static_cast<float>(made->height) * 0.5f));
            CopyPixels(*made, bottom, {0, 0, made->width, made->height}, x, y);
            return;
        }
    }
    if (!disc) disc = DiscTexture(map.extent(), &size);
    if (!disc) return;
    batch_->Use(disc);
    // The texture's disc sits inside a clear border; the quad grows by it so the edge lands on the unit circle.
    const float e = 0.5f * static_cast<float>(size) / static_cast<float>(size - 2 * ProceduralTextures::kDiscPadding);
    const PixelPoint corners[4] = {map({-e, -e}), map({e, -e}), map({e, e}), map({-e, e})};
    const SDL_Color colors[4] = {bottom, bottom, top, top};
    const float u[4] = {0, 1, 1, 0};
    const float v[4] = {1, 1, 0, 0};
    batch_->Quad(corners, colors, u, v);
}

void FrameDrawer::DrawMesh(const Renderer& r, const View& view, float alpha) {
    const Mesh* mesh = MeshLibrary::Find(r.mesh);
    if (!mesh) {
        WarnOnce("No mesh named", r.mesh);
        return;
    }
    const Transform& t = r.transform();
    const Transform::Pose pose = t.drawnPose();
    const Quaternion q = pose.rotation;
    const Vector3 s = t.lossyScale();
    const Vector3 pos = pose.position;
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

}  // namespace engine
