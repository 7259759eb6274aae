#include "FrameDrawer.h"

// Software renderer: a turned texture would be sampled and blended over every pixel of each
// triangle's bounding box. Here its pixels are sampled once per output pixel into a scratch
// area, which is then blended into the picture (directly, or as one copy of a texture).

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "PixelBlending.h"

namespace engine {

FrameDrawer::Texels FrameDrawer::TexelsOf(Made& made, SDL_Color tint) {
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (!white) {
        // Tinted pixels made already spare tinting each pixel again.
        if (const Tint* tinted = TintFor(made, tint)) return {&tinted->argb, tint, true};
    }
    return {&made.argb, tint, white};
}

FrameDrawer::ScratchResult FrameDrawer::Scratch(const std::vector<PixelPoint>& corners, SDL_Rect& box) {
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (const PixelPoint& q : corners) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    const int left = std::max(clipLeft_, static_cast<int>(std::floor(x0)));
    const int top = std::max(clipTop_, static_cast<int>(std::floor(y0)));
    const int right = std::min(clipRight_, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(clipBottom_, static_cast<int>(std::ceil(y1)));
    box = {left, top, right - left, bottom - top};
    if (box.w <= 0 || box.h <= 0) return ScratchResult::Empty;
    if (direct_) {
        // Blended into the picture from here: no texture needed.
        scratchPixels_.resize(std::max(scratchPixels_.size(), static_cast<size_t>(box.w) * static_cast<size_t>(box.h)));
        return ScratchResult::Ready;
    }
    if (!scratch_ || box.w > scratchWidth_ || box.h > scratchHeight_) {
        scratchWidth_ = std::max(box.w, scratchWidth_);
        scratchHeight_ = std::max(box.h, scratchHeight_);
        scratch_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         scratchWidth_, scratchHeight_));
        if (!scratch_) return ScratchResult::Failed;
        SDL_SetTextureBlendMode(scratch_.get(), SDL_BLENDMODE_BLEND);
        scratchPixels_.resize(static_cast<size_t>(scratchWidth_) * static_cast<size_t>(scratchHeight_));
    }
    return ScratchResult::Ready;
}

void FrameDrawer::ShowScratch(const SDL_Rect& box) {
    if (direct_) {
        FlushQueued();
        for (int row = 0; row < box.h; ++row) {
            BlendPixels(scratchPixels_.data() + static_cast<ptrdiff_t>(row) * box.w, DirectRow(box.y + row) + box.x, box.w);
        }
        return;
    }
    const SDL_Rect area{0, 0, box.w, box.h};
    // Updating the texture first sends any copy of it still waiting in the renderer's queue.
    SDL_UpdateTexture(scratch_.get(), &area, scratchPixels_.data(), box.w * 4);
    batch_->Copy(scratch_.get(), area, box);
}

bool FrameDrawer::Resample(Made& made, const PixelPoint& origin, const PixelPoint& across, const PixelPoint& up,
                            float e, SDL_Color tint) {
    const Affine map{across.x, across.y, up.x, up.y, origin.x, origin.y};
    const float det = map.ax * map.by - map.bx * map.ay;
    if (std::abs(det) < 1e-6f || tint.a == 0) return true;  // edge-on or clear: nothing shows
    pixels_.clear();
    for (const Vector2 corner : {Vector2{-e, -e}, Vector2{e, -e}, Vector2{e, e}, Vector2{-e, e}}) {
        pixels_.push_back(map(corner));
    }
    SDL_Rect box{};
    if (const ScratchResult r = Scratch(pixels_, box); r != ScratchResult::Ready) return r == ScratchResult::Empty;
    const int left = box.x, top = box.y, w = box.w, h = box.h;
    // Texture coordinates in texels of each output pixel's centre: the inverse of `map`, with u
    // across from the left edge and v down from the top one.
    const float texelsX = static_cast<float>(made.width) / (2.0f * e);
    const float texelsY = static_cast<float>(made.height) / (2.0f * e);
    // One pixel to the right moves u and v by these.
    const float du = map.by / det * texelsX;
    const float dv = map.ay / det * texelsY;
    const Texels texels = TexelsOf(made, tint);
    const float texW = static_cast<float>(made.width), texH = static_cast<float>(made.height);
    // The columns x of a row where start + x * step lies in 0..limit.
    const auto inside = [](float start, float step, float limit, float* from, float* to) {
        if (std::abs(step) < 1e-9f) {
            if (start < 0.0f || start >= limit) *to = -1.0f;
            return;
        }
        const float a = (0.0f - start) / step, b = (limit - start) / step;
        *from = std::max(*from, std::min(a, b));
        *to = std::min(*to, std::max(a, b));
    };
    for (int row = 0; row < h; ++row) {
        const float px = static_cast<float>(left) + 0.5f - map.cx;
        const float py = static_cast<float>(top + row) + 0.5f - map.cy;
        const float u0 = (map.by * px - map.bx * py) / det * texelsX + texW * 0.5f;
        const float v0 = -(-map.ay * px + map.ax * py) / det * texelsY + texH * 0.5f;
        float from = 0.0f, to = static_cast<float>(w);
        inside(u0, du, texW, &from, &to);
        inside(v0, dv, texH, &from, &to);
        uint32_t* out = &scratchPixels_[static_cast<size_t>(row * w)];
        // Clamped as floats first: a nearly still u or v puts the ends far beyond any int.
        const float width = static_cast<float>(w);
        const int x0 = std::clamp(static_cast<int>(std::ceil(std::clamp(from, 0.0f, width))), 0, w);
        const int x1 = std::clamp(static_cast<int>(std::ceil(std::clamp(to, 0.0f, width))), x0, w);
        std::fill(out, out + x0, 0u);
        std::fill(out + x1, out + w, 0u);
        if (dv == 0.0f && texels.ready) {
            // An unturned disc (a glow) reads one texture row across the whole run, as is.
            const int tv = std::clamp(static_cast<int>(v0), 0, made.height - 1);
            const uint32_t* from = texels.argb->data() + static_cast<ptrdiff_t>(tv) * made.width;
            for (int x = x0; x < x1; ++x) {
                out[x] = from[std::clamp(static_cast<int>(u0 + du * static_cast<float>(x)), 0, made.width - 1)];
            }
            continue;
        }
        if (texels.ready) {
            // Several pixels at a time, each coordinate held inside the texture as below.
            SampleRow(texels.argb->data(), made.width, made.height, u0, du, v0, dv, x0, x1, out);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            // Clamped: the ends of the run may round a hair outside the texture.
            const int tu = std::clamp(static_cast<int>(u0 + du * static_cast<float>(x)), 0, made.width - 1);
            const int tv = std::clamp(static_cast<int>(v0 + dv * static_cast<float>(x)), 0, made.height - 1);
            out[x] = texels.At(static_cast<size_t>(tv * made.width + tu));
        }
    }
    ShowScratch(box);
    return true;
}

bool FrameDrawer::ResamplePolygon(Made& made, const PixelPoint& origin, const PixelPoint& across, const PixelPoint& up,
                                   const std::vector<Vector2>& local, Vector2 tiling, Vector2 offset, float minX,
                                   float maxY, SDL_Color tint) {
    const Affine map{across.x, across.y, up.x, up.y, origin.x, origin.y};
    const float det = map.ax * map.by - map.bx * map.ay;
    if (std::abs(det) < 1e-6f || tint.a == 0) return true;  // edge-on or clear: nothing shows
    pixels_.clear();
    for (const Vector2& p : local) pixels_.push_back(map(p));
    SDL_Rect box{};
    if (const ScratchResult r = Scratch(pixels_, box); r != ScratchResult::Ready) return r == ScratchResult::Empty;
    const int left = box.x, top = box.y, w = box.w, h = box.h;
    const Texels texels = TexelsOf(made, tint);
    const float texW = static_cast<float>(made.width), texH = static_cast<float>(made.height);
    // Output pixel (px, py) is local point ((by px' - bx py') / det, (ax py' - ay px') / det) with
    // px' = px - cx, py' = py - cy; texture units u across from the left of the bounds and v down
    // from their top, in copies.
    const float dlx = map.by / det, dly = -map.ay / det;  // local units per pixel to the right
    const float du = dlx * tiling.x, dv = -dly * tiling.y;
    const size_t n = pixels_.size();
    for (int row = 0; row < h; ++row) {
        uint32_t* out = &scratchPixels_[static_cast<size_t>(row) * static_cast<size_t>(w)];
        // The columns whose pixel centres the convex shape covers in this row.
        const float y = static_cast<float>(top + row) + 0.5f;
        float from = 1e30f, to = -1e30f;
        for (size_t k = 0; k < n; ++k) {
            const PixelPoint& a = pixels_[k];
            const PixelPoint& b = pixels_[(k + 1) % n];
            if ((a.y <= y) == (b.y <= y)) continue;
            const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            from = std::min(from, x);
            to = std::max(to, x);
        }
        // A row no edge crosses holds nothing; the ends are clamped as floats, so the conversion
        // to int is always defined.
        if (from > to) {
            std::fill(out, out + w, 0u);
            continue;
        }
        const float lo = static_cast<float>(left), hi = static_cast<float>(left + w);
        const int c0 = std::clamp(static_cast<int>(std::ceil(std::clamp(from - 0.5f, lo, hi))) - left, 0, w);
        const int c1 = std::clamp(static_cast<int>(std::ceil(std::clamp(to - 0.5f, lo, hi))) - left, c0, w);
        std::fill(out, out + c0, 0u);
        std::fill(out + c1, out + w, 0u);
        if (c1 <= c0) continue;
        const float px = static_cast<float>(left + c0) + 0.5f - map.cx, py = y - map.cy;
        const float lx = (map.by * px - map.bx * py) / det, ly = (map.ax * py - map.ay * px) / det;
        float u = (lx - minX) * tiling.x + offset.x;
        float v = (maxY - ly) * tiling.y - offset.y;
        for (int x = c0; x < c1; ++x, u += du, v += dv) {
            const int tu = std::clamp(static_cast<int>((u - std::floor(u)) * texW), 0, made.width - 1);
            const int tv = std::clamp(static_cast<int>((v - std::floor(v)) * texH), 0, made.height - 1);
            out[x] = texels.At(static_cast<size_t>(tv * made.width + tu));
        }
    }
    ShowScratch(box);
    return true;
}

}  // namespace engine
