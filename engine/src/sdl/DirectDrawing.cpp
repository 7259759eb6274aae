#include "FrameDrawer.h"

// Where the software renderer draws into memory this can reach, in 32-bit XRGB without scaling,
// translucent fills, opaque rows and texture copies are written into its pixels directly, after
// whatever the renderer still has queued, with the arithmetic of SDL's own blending
// (PixelBlending.h). Elsewhere the same copies go through the renderer, whose copy of a steady
// tint is made once: it blends a scaled or tinted copy pixel by pixel through its slowest path.

#include <SDL2/SDL.h>

#include <algorithm>

#include "PixelBlending.h"

namespace engine {

SDL_Surface* FrameDrawer::DirectTarget() const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* target = targetSurface;
    if (!target) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        target = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!target || target->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target)) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != target->w || h != target->h) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (sx != 1.0f || sy != 1.0f || viewport.x != 0 || viewport.y != 0) return nullptr;
    return target;
}

void FrameDrawer::FlushQueued() {
    batch_->Flush();
    SDL_RenderFlush(renderer_);
}

SDL_Rect FrameDrawer::DirectBounds() const {
    if (clipped_) return {clipLeft_, clipTop_, clipRight_ - clipLeft_, clipBottom_ - clipTop_};
    return {0, 0, direct_->w, direct_->h};
}

uint32_t* FrameDrawer::DirectRow(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct_->pixels) +
                                       static_cast<ptrdiff_t>(y) * direct_->pitch);
}

void FrameDrawer::BlendFill(const SDL_Rect& r, SDL_Color c) {
    const SDL_Rect bounds = DirectBounds();
    SDL_Rect area{};
    if (c.a == 0 || !SDL_IntersectRect(&r, &bounds, &area)) return;
    FlushQueued();
    // SDL's blended fill: the colour premultiplied by its alpha, added to each channel of the
    // pixel times (255 - alpha) / 255 rounded down.
    const uint32_t a = c.a;
    const uint32_t redBlue = ((c.r * a / 255) << 16) | (c.b * a / 255);
    const uint32_t green = c.g * a / 255;
    const int left = area.x, width = area.w, bottom = area.y + area.h;
    for (int y = area.y; y < bottom; ++y) BlendRow(DirectRow(y) + left, width, 255 - a, redBlue, green);
}

void FrameDrawer::DirectCopy(const Made& made, const std::vector<uint32_t>& argb, bool opaque, const PixelRect& source,
                              int x, int y) {
    FlushQueued();
    const SDL_Rect bounds = DirectBounds();
    const int dx = x - source.x, dy = y - source.y;
    for (const PixelRect& part : made.solid) {
        const int x0 = std::max(std::max(part.x, source.x), bounds.x - dx);
        const int y0 = std::max(std::max(part.y, source.y), bounds.y - dy);
        const int x1 = std::min(std::min(part.x + part.w, source.x + source.w), bounds.x + bounds.w - dx);
        const int y1 = std::min(std::min(part.y + part.h, source.y + source.h), bounds.y + bounds.h - dy);
        if (x1 <= x0 || y1 <= y0) continue;
        for (int row = y0; row < y1; ++row) {
            const uint32_t* from = Row(made, argb, row) + x0;
            uint32_t* to = DirectRow(row + dy) + x0 + dx;
            if (opaque) {
                std::copy_n(from, x1 - x0, to);
            } else {
                BlendPixels(from, to, x1 - x0);
            }
        }
    }
}

void FrameDrawer::CopyPixels(Made& made, SDL_Color tint, const PixelRect& source, int x, int y) {
    if (tint.a == 0) return;
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (direct_) {
        const Tint* tinted = white ? nullptr : TintFor(made, tint);
        if (white || tinted) {
            DirectCopy(made, white ? made.argb : tinted->argb, made.opaque && tint.a == 255, source, x, y);
            return;
        }
    }
    SDL_Texture* texture = white ? Sdl(made) : TintedTexture(made, tint);
    const bool modulate = !texture;
    if (modulate) {
        // The renderer takes the texture's colour as each copy is queued; triangles gathered
        // before go first, as the renderer may tint their texture its own way.
        batch_->Flush();
        texture = Sdl(made);
        if (!texture) return;
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
    }
    // Opaque pixels at full alpha replace what is under them: the plain copy is many times
    // faster than the blending one and gives the same pixels.
    const bool replace = made.opaque && tint.a == 255;
    if (replace) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const int dx = x - source.x, dy = y - source.y;
    for (const PixelRect& part : made.solid) {
        const int x0 = std::max(std::max(part.x, source.x), clipLeft_ - dx);
        const int y0 = std::max(std::max(part.y, source.y), clipTop_ - dy);
        const int x1 = std::min(std::min(part.x + part.w, source.x + source.w), clipRight_ - dx);
        const int y1 = std::min(std::min(part.y + part.h, source.y + source.h), clipBottom_ - dy);
        if (x1 <= x0 || y1 <= y0) continue;
        batch_->Copy(texture, {x0, y0, x1 - x0, y1 - y0}, {x0 + dx, y0 + dy, x1 - x0, y1 - y0});
    }
    if (replace) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (modulate) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
}

}  // namespace engine
