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

namespace {
/// SDL's software triangle: points in half pixels, (b - a) x (c - a).
int Cross(const SDL_Point& a, const SDL_Point& b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }
/// Its rule for the pixels on an edge: those on a top or left edge are in.
bool TopLeft(const SDL_Point& a, const SDL_Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}
}  // namespace

void FrameDrawer::DirectTriangle(const Made& made, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    FlushQueued();
    // The renderer's arithmetic step by step: positions cut to whole pixels towards zero and
    // doubled, texture points cut to whole texels; the texture's last column and row are not
    // reached; each pixel whose centre the triangle holds (by the top-left rule) shows the texel
    // its barycentric weights give, in integers.
    const SDL_Vertex* v[3] = {&a, &b, &c};
    SDL_Point d[3], s[3];
    for (int k = 0; k < 3; ++k) {
        s[k] = {static_cast<int>(v[k]->tex_coord.x * static_cast<float>(made.width)),
                static_cast<int>(v[k]->tex_coord.y * static_cast<float>(made.height))};
        d[k] = {static_cast<int>(v[k]->position.x) * 2, static_cast<int>(v[k]->position.y) * 2};
    }
    int area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;
    const int sx0 = std::min({s[0].x, s[1].x, s[2].x}), sx1 = std::max({s[0].x, s[1].x, s[2].x});
    const int sy0 = std::min({s[0].y, s[1].y, s[2].y}), sy1 = std::max({s[0].y, s[1].y, s[2].y});
    for (SDL_Point& p : s) {
        if (sx1 > sx0 && p.x == sx1) --p.x;
        if (sy1 > sy0 && p.y == sy1) --p.y;
    }
    const int dx0 = std::min({d[0].x, d[1].x, d[2].x}), dx1 = std::max({d[0].x, d[1].x, d[2].x});
    const int dy0 = std::min({d[0].y, d[1].y, d[2].y}), dy1 = std::max({d[0].y, d[1].y, d[2].y});
    const SDL_Rect bounds{dx0 >> 1, dy0 >> 1, (dx1 - dx0) >> 1, (dy1 - dy0) >> 1};
    const SDL_Rect surface{0, 0, direct_->w, direct_->h};
    const SDL_Rect clip = DirectBounds();
    SDL_Rect onSurface{}, box{};
    SDL_IntersectRect(&bounds, &surface, &onSurface);
    SDL_IntersectRect(&onSurface, &clip, &box);
    const bool clockwise = area > 0;
    area = std::abs(area);
    const int sign = clockwise ? 1 : -1;
    const int stepX0 = sign * ((d[1].y - d[2].y) * 2), stepX1 = sign * ((d[2].y - d[0].y) * 2),
              stepX2 = sign * ((d[0].y - d[1].y) * 2);
    const int stepY0 = sign * ((d[2].x - d[1].x) * 2), stepY1 = sign * ((d[0].x - d[2].x) * 2),
              stepY2 = sign * ((d[1].x - d[0].x) * 2);
    const int px = box.x * 2 + 1, py = box.y * 2 + 1;
    int row0 = sign * Cross(d[1], d[2], px, py), row1 = sign * Cross(d[2], d[0], px, py),
        row2 = sign * Cross(d[0], d[1], px, py);
    const int bias0 = TopLeft(d[1], d[2], clockwise) ? 0 : -1, bias1 = TopLeft(d[2], d[0], clockwise) ? 0 : -1,
              bias2 = TopLeft(d[0], d[1], clockwise) ? 0 : -1;
    const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
    // The renderer keeps these products in 32 bits, wrapping on a triangle of thousands of pixels.
    const auto wrapped = [](int a, int b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    };
    const int64_t s2x = wrapped(s[2].x, area), s2y = wrapped(s[2].y, area);
    const size_t texels = made.argb.size();
    for (int y = 0; y < box.h; ++y, row0 += stepY0, row1 += stepY1, row2 += stepY2) {
        uint32_t* out = DirectRow(box.y + y) + box.x;
        int w0 = row0, w1 = row1, w2 = row2;
        for (int x = 0; x < box.w; ++x, w0 += stepX0, w1 += stepX1, w2 += stepX2) {
            if (w0 + bias0 < 0 || w1 + bias1 < 0 || w2 + bias2 < 0) continue;
            const int tx = static_cast<int>((w0 * s20x + w1 * s21x + s2x) / area);
            const int ty = static_cast<int>((w0 * s20y + w1 * s21y + s2y) / area);
            // An opaque texel blended over the picture is the texel; the picture keeps no alpha.
            // The renderer reads the row's texel at tx even a step past the end, where the next
            // row begins; it is read the same way here, kept inside the pixels.
            const uint32_t texel =
                made.rowsOf ? Row(made, made.argb, std::clamp(ty, 0, made.height - 1))[std::clamp(tx, 0, made.width - 1)]
                            : made.argb[std::min(static_cast<size_t>(std::max(ty * made.width + tx, 0)), texels - 1)];
            out[x] = texel & 0x00FFFFFFu;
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
