#include "FrameDrawer.h"

// The textures a frame draws are made once and kept: the game's painted ones at the size they
// are drawn (with the software renderer, exactly; elsewhere at steps a smooth scaling hides),
// the back end's patterns, discs, icon masks, a steady tint multiplied into a copy, a copy
// stretched to the height a shape draws it. A size a growing texture has passed goes at once (see
// PassedSizes); past kKeptBytes those unused longest go, and none is kept long unused. Paintings
// the library asks for ahead run on a second thread, or a few milliseconds of rows a frame.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CoverageMask.h"
#include "IconShapes.h"
#include "ProceduralTextures.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "TextRenderer.h"
#include "engine/TextureLibrary.h"

namespace engine {

TexturePtr Upload(SDL_Renderer* renderer, int width, int height, const uint32_t* argb, bool smooth) {
    TexturePtr t(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!t) return nullptr;
    SDL_UpdateTexture(t.get(), nullptr, argb, width * 4);
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

TexturePtr Upload(SDL_Renderer* renderer, const Pixels& p, bool smooth) {
    return Upload(renderer, p.width, p.height, p.argb.data(), smooth);
}

namespace {
/// Frames a made texture is kept unused.
constexpr uint64_t kForgetFrames = 600;
/// Tints remembered for each made texture.
constexpr size_t kTints = 6;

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

/// Rectangles that hold every pixel of `argb` that is not clear and overlap nowhere: the bounds of
/// each patch of touching pixels, joined where bounds meet. A starry texture gives a small square a
/// star, an opaque one a single rectangle.
std::vector<PixelRect> SolidParts(const std::vector<uint32_t>& argb, int width, int height) {
    using Rect = PixelRect;
    std::vector<Rect> parts;
    std::vector<uint8_t> seen(argb.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (seen[static_cast<size_t>(start)] || !(argb[static_cast<size_t>(start)] >> 24)) continue;
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        seen[static_cast<size_t>(start)] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    const size_t k = static_cast<size_t>(ny * width + nx);
                    if (seen[k] || !(argb[k] >> 24)) continue;
                    seen[k] = 1;
                    stack.push_back(static_cast<int>(k));
                }
            }
        }
        parts.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    // Past a few hundred patches, joining them would take longer than it saves: one rectangle.
    if (parts.size() > 256) {
        Rect all = parts.front();
        for (const Rect& r : parts) {
            const int x0 = std::min(all.x, r.x), y0 = std::min(all.y, r.y);
            all = {x0, y0, std::max(all.x + all.w, r.x + r.w) - x0, std::max(all.y + all.h, r.y + r.h) - y0};
        }
        return {all};
    }
    // Overlapping bounds would draw their shared pixels twice. Near ones are joined too: a copy
    // costs the renderer about as much as blending a few hundred more pixels.
    constexpr long kCopyPixels = 192;
    const auto area = [](const Rect& r) { return static_cast<long>(r.w) * static_cast<long>(r.h); };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < parts.size() && !joined; ++i) {
            for (size_t j = i + 1; j < parts.size() && !joined; ++j) {
                const Rect& a = parts[i];
                const Rect& b = parts[j];
                const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
                const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
                const Rect both{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
                if (!overlap && area(both) - area(a) - area(b) > kCopyPixels) continue;
                parts[i] = both;
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
    return parts;
}

/// Bytes a made texture holds: its pixels here and in the renderer, its stretched copies and tints.
size_t Bytes(const std::vector<uint32_t>& argb, const TexturePtr& copy) {
    return argb.size() * sizeof(uint32_t) * (copy ? 2 : 1);
}
}  // namespace

void PassedSizes::Painted(std::string_view name, int width, bool disc, uint64_t frame) {
    lastPainted_ = frame;
    const auto it = std::find_if(passed_.begin(), passed_.end(), [&](const Passed& p) {
        return p.width == width && p.disc == disc && p.name == name;
    });
    if (it == passed_.end()) return;
    passed_.erase(it);
    // Painted again after it was passed. Coming down a few pixels a frame through sizes it passed,
    // three frames running, is a pulse. A burst that starts while another grows wants a size far
    // below the other's, and one that follows another through its sizes goes up. (A burst's
    // first frame may show it larger than its second.)
    Returns& r = ReturnsOf(name, disc);
    if (r.frame != frame) {
        const bool down = r.frame + 3 >= frame && width < r.narrowest && width * 8 >= r.narrowest * 7;
        r.downs = down ? r.downs + 1 : 0;
        r.narrowest = width;
        r.frame = frame;
    } else {
        r.narrowest = std::min(r.narrowest, width);
    }
    if (r.downs >= 2) r.pulsingUntil = frame + kPulseFrames;
}

void PassedSizes::Gather(const MadeTextures& textures, uint64_t frame) {
    drawn_.clear();
    for (const auto& entry : textures) {
        if (entry.first.width > 0 && entry.second.lastUsed == frame) drawn_.push_back(&entry);
    }
}

bool PassedSizes::IsPassed(const MadeKey& key, const Made& made, uint64_t frame) {
    if (key.width <= 0 || made.ahead || made.lastUsed + 1 >= frame) return false;
    const bool overtaken = std::any_of(drawn_.begin(), drawn_.end(), [&](const auto* d) {
        return d->first.disc == key.disc && d->second.madeFrame > made.lastUsed && d->first.name == key.name;
    });
    if (!overtaken) return false;
    for (Returns& r : returns_) {
        if (r.disc != key.disc || r.name != key.name || r.pulsingUntil <= frame) continue;
        r.pulsingUntil = frame + kPulseFrames;  // still changing size: still pulsing
        return false;
    }
    return true;
}

void PassedSizes::Remember(const MadeKey& key, uint64_t frame) {
    std::erase_if(passed_, [frame](const Passed& p) { return p.frame + kRememberFrames < frame; });
    if (passed_.size() >= 64) passed_.erase(passed_.begin());
    passed_.push_back({key.name, key.width, key.disc, frame});
}

PassedSizes::Returns& PassedSizes::ReturnsOf(std::string_view name, bool disc) {
    for (Returns& r : returns_) {
        if (r.disc == disc && r.name == name) return r;
    }
    returns_.push_back({std::string(name), disc});
    return returns_.back();
}

void FrameDrawer::ForgetNamedTextures() {
    textures_.clear();
    ahead_.clear();
    aheadHeight_ = 0;
}

void FrameDrawer::ReleaseTextures() {
    strips_.clear();
    scratch_.reset();
    scratchWidth_ = scratchHeight_ = 0;
    discs_.clear();
    exactDiscs_.clear();
    icons_.clear();
    ForgetNamedTextures();
    aheadHeight_ = 0;
    text_->ClearCache();
}

Tint* FrameDrawer::TintFor(Made& made, SDL_Color tint) {
    const uint32_t color = Packed(tint);
    Tint* slot = nullptr;
    for (Tint& t : made.tints) {
        if (t.color == color) slot = &t;
    }
    if (slot) {
        if (!slot->argb.empty()) {
            slot->lastFrame = frame_;
            return slot;
        }
        if (slot->lastFrame == frame_) return nullptr;
        const bool running = slot->lastFrame + 1 == frame_;
        slot->lastFrame = frame_;
        if (!running) return nullptr;
        slot->argb = PixelsOf(made);
        for (uint32_t& px : slot->argb) px = Packed(Tinted(px, tint));
        if (!direct_) {
            slot->texture = Upload(renderer_, made.width, made.height, slot->argb.data(), !software_);
            if (!slot->texture) {
                slot->argb = {};
                return nullptr;
            }
        }
        return slot;
    }
    // A new tint takes a free place, or that of the tint asked for longest ago if it was not
    // drawn in this frame or the one before (a fading colour asks for a new tint every frame).
    if (made.tints.size() < kTints) {
        made.tints.push_back({color, nullptr, frame_, {}});
        return nullptr;
    }
    Tint* oldest = &made.tints.front();
    for (Tint& t : made.tints) {
        if (t.lastFrame < oldest->lastFrame) oldest = &t;
    }
    if (oldest->lastFrame + 1 >= frame_) return nullptr;
    oldest->color = color;
    oldest->texture.reset();
    oldest->lastFrame = frame_;
    oldest->argb = {};
    return nullptr;
}

SDL_Texture* FrameDrawer::TintedTexture(Made& made, SDL_Color tint) {
    Tint* t = TintFor(made, tint);
    if (!t) return nullptr;
    if (!t->texture) t->texture = Upload(renderer_, made.width, made.height, t->argb.data(), !software_);
    return t->texture.get();
}

Made* FrameDrawer::IconMask(std::string_view name, const Icon& icon, int size) {
    if (auto it = icons_.find(MadeKeyView{name, size, false}); it != icons_.end()) {
        it->second.lastUsed = frame_;
        return it->second.ready ? &it->second : nullptr;
    }
    auto [it, added] = icons_.emplace(MadeKey{std::string(name), size, false}, Made{});
    return Keep(it->second, CoverageMask::Fill(icon.outlines, size));
}

SDL_Texture* FrameDrawer::DiscTexture(float pixels, int* size) {
    // Sizes a factor of 1.5 apart: a disc is never drawn much smaller than it was made.
    static constexpr int kSizes[] = {12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};
    *size = kSizes[std::size(kSizes) - 1];
    for (int k : kSizes) {
        if (static_cast<float>(k - 2 * ProceduralTextures::kDiscPadding) >= pixels) {
            *size = k;
            break;
        }
    }
    if (auto it = discs_.find(*size); it != discs_.end()) return it->second.get();
    TexturePtr& t = discs_[*size];
    t = Upload(renderer_, ProceduralTextures::Disc(*size), !software_);
    return t.get();
}

Made* FrameDrawer::ExactDisc(int size) {
    size = std::clamp(size, 4, 2048);
    if (auto it = exactDiscs_.find(size); it != exactDiscs_.end()) {
        it->second.lastUsed = frame_;
        return it->second.ready ? &it->second : nullptr;
    }
    return Keep(exactDiscs_[size], ProceduralTextures::Disc(size));
}

Made* FrameDrawer::Stretched(Made& made, int height) {
    if (height <= 0 || height > 8192 || made.width <= 0 || made.height <= 0 || made.rowsOf) return nullptr;
    for (Made& s : made.stretched) {
        if (s.height == height) return s.ready ? &s : nullptr;
    }
    // A shape that keeps changing height would make a copy every frame: a few heights are kept.
    constexpr size_t kHeights = 4;
    if (made.stretched.size() >= kHeights) {
        made.stretched.erase(made.stretched.begin());
    }
    // The texture row under the centre of each drawn row.
    std::vector<int> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = std::min(made.height - 1, static_cast<int>((static_cast<float>(y) + 0.5f) *
                                                                                   static_cast<float>(made.height) /
                                                                                   static_cast<float>(height)));
    }
    if (direct_ && made.filled) {
        // Its rows are the texture's own rows, none of them clear: what Keep would find in a
        // copy is known without making one.
        made.stretched.emplace_back();
        Made& s = made.stretched.back();
        s.lastUsed = frame_;
        s.ready = true;
        s.width = made.width;
        s.height = height;
        s.filled = true;
        s.opaque = made.opaque;
        s.solid = {{0, 0, made.width, height}};
        s.tints.reserve(kTints);
        s.rowsOf = &made;
        s.rows = std::move(rows);
        return &s;
    }
    Pixels p{made.width, height, std::vector<uint32_t>(static_cast<size_t>(made.width) * static_cast<size_t>(height))};
    for (int y = 0; y < height; ++y) {
        std::copy_n(made.argb.begin() + static_cast<std::ptrdiff_t>(rows[static_cast<size_t>(y)]) * made.width,
                    made.width, p.argb.begin() + static_cast<std::ptrdiff_t>(y) * made.width);
    }
    made.stretched.emplace_back();
    Made* stretched = Keep(made.stretched.back(), std::move(p));
    if (stretched && direct_ && !stretched->texture) {
        // Drawn straight from the texture's own rows: no copy of the pixels is kept.
        stretched->argb = {};
        stretched->rowsOf = &made;
        stretched->rows = std::move(rows);
    }
    return stretched;
}

Made* FrameDrawer::Keep(Made& made, Pixels p) {
    made.lastUsed = frame_;
    made.madeFrame = frame_;
    if (p.empty()) return nullptr;
    // Where pixels are written into the picture directly, the renderer's copy is made only if a
    // path that needs it comes (a tint being faded in).
    if (!direct_) made.texture = Upload(renderer_, p, !software_);
    made.ready = direct_ || made.texture;
    made.width = p.width;
    made.height = p.height;
    if (software_) {
        // A texture with no clear pixel is one patch as large as itself (earth, a sky): the
        // search for patches, with its map of seen pixels, is not needed.
        made.filled = std::all_of(p.argb.begin(), p.argb.end(), [](uint32_t px) { return (px >> 24) != 0; });
        made.solid = made.filled ? std::vector<PixelRect>{{0, 0, p.width, p.height}} : SolidParts(p.argb, p.width, p.height);
        made.opaque = std::all_of(p.argb.begin(), p.argb.end(), [](uint32_t px) { return (px >> 24) == 0xFF; });
        made.tints.reserve(kTints);
    }
    made.argb = std::move(p.argb);
    return made.ready ? &made : nullptr;
}

SDL_Texture* FrameDrawer::Sdl(Made& made) {
    if (!made.texture && made.ready) {
        if (made.rowsOf) {
            const std::vector<uint32_t> pixels = PixelsOf(made);
            made.texture = Upload(renderer_, made.width, made.height, pixels.data(), !software_);
        } else {
            made.texture = Upload(renderer_, made.width, made.height, made.argb.data(), !software_);
        }
    }
    return made.texture.get();
}

const uint32_t* FrameDrawer::Row(const Made& made, const std::vector<uint32_t>& argb, int y) {
    if (made.rowsOf && &argb == &made.argb) {
        return made.rowsOf->argb.data() + static_cast<ptrdiff_t>(made.rows[static_cast<size_t>(y)]) * made.width;
    }
    return argb.data() + static_cast<ptrdiff_t>(y) * made.width;
}

std::vector<uint32_t> FrameDrawer::PixelsOf(const Made& made) {
    if (!made.rowsOf) return made.argb;
    std::vector<uint32_t> pixels(static_cast<size_t>(made.width) * static_cast<size_t>(made.height));
    for (int y = 0; y < made.height; ++y) {
        std::copy_n(Row(made, made.argb, y), made.width, pixels.begin() + static_cast<ptrdiff_t>(y) * made.width);
    }
    return pixels;
}

int FrameDrawer::PaintedWidth(std::string_view name, float drawnWidth) const {
    if (!library_ || !library_->IsPainted(name)) return 0;
    // Smooth scaling hides a size a little off. The software renderer gets a painting of the
    // size it draws, rounded up so that whole-pixel copies of a repeating texture never leave
    // a gap, and copies it unscaled.
    // Past kExactWidth (a texture grown on screen) the sizes are a few percent apart, as they
    // are for smooth scaling, so a growing texture is not painted at every pixel of its growth.
    if (!software_) return TextureLibrary::Step(drawnWidth);
    const float d = std::clamp(drawnWidth, static_cast<float>(TextureLibrary::kMinWidth),
                               static_cast<float>(TextureLibrary::kMaxWidth));
    const int grain = d <= kExactWidth ? 1 : static_cast<int>(d / 32.0f);
    return std::clamp(static_cast<int>(std::ceil((d - 0.01f) / static_cast<float>(grain))) * grain,
                      TextureLibrary::kMinWidth, TextureLibrary::kMaxWidth);
}

Made* FrameDrawer::KeepPainting(std::string_view name, int width, AheadPainting& p) {
    TextureImage image = p.Finish();
    auto [it, added] = textures_.emplace(MadeKey{std::string(name), width, false}, Made{});
    if (!added) return it->second.ready ? &it->second : nullptr;
    Made* made = Keep(it->second, Pixels{image.width, image.height, std::move(image.pixels)});
    if (!made) WarnOnce("No texture named", name);
    return made;
}

void FrameDrawer::PaintAhead(int pictureHeight) {
    if (!library_ || library_->ahead().empty()) return;
    if (pictureHeight != aheadHeight_ || libraryRevision_ != aheadRevision_) {
        aheadHeight_ = pictureHeight;
        aheadRevision_ = libraryRevision_;
        for (auto& [key, made] : textures_) made.ahead = false;
        for (const TextureLibrary::Ahead& a : library_->ahead()) {
            const int width = PaintedWidth(a.name, a.pictureHeights * static_cast<float>(pictureHeight));
            if (auto it = textures_.find(MadeKeyView{a.name, width, false}); it != textures_.end()) {
                it->second.ahead = true;
                continue;
            }
            const bool started = std::any_of(ahead_.begin(), ahead_.end(), [&](const auto& p) {
                return p->name == a.name && p->width == width;
            });
            if (started) continue;
            auto p = std::make_unique<AheadPainting>();
            p->name = a.name;
            p->width = width;
            if (!aheadBetweenFrames) {
                p->done = platform::Background(
                    [painting = library_->Start(a.name, width)]() mutable {
                        painting.Continue(1 << 30);
                        return painting.Take();
                    });
            } else {
                p->painting = library_->Start(a.name, width);
            }
            ahead_.push_back(std::move(p));
        }
    }
    if (ahead_.empty()) return;
    // Without threads a few milliseconds of each frame go to the painting at the front.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        AheadPainting& p = **it;
        bool finished = false;
        if (p.done.valid()) {
            finished = p.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        } else if (frame_ > 1) {  // the first frame goes on screen as soon as it can
            while (!p.painting.done() && std::chrono::steady_clock::now() < until) p.painting.Continue(4);
            finished = p.painting.done();
        }
        if (!finished) {
            ++it;
            continue;
        }
        const std::string name = p.name;
        const int width = p.width;
        if (Made* made = KeepPainting(name, width, p)) made->ahead = true;
        it = ahead_.erase(it);
    }
    stats_.paintingAhead = static_cast<int>(ahead_.size());
}

Made* FrameDrawer::Texture(std::string_view name, float drawnWidth, bool disc) {
    const bool game = library_ && library_->Has(name);
    const int width = game ? PaintedWidth(name, drawnWidth) : 0;
    if (auto it = textures_.find(MadeKeyView{name, width, disc}); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.ready ? &it->second : nullptr;
    }
    if (!disc) {
        // Wanted before its painting ahead is done: the rest of it is painted now.
        for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
            if ((*it)->name != name || (*it)->width != width) continue;
            std::unique_ptr<AheadPainting> p = std::move(*it);
            ahead_.erase(it);
            return KeepPainting(name, width, *p);
        }
    }
    Pixels p;
    if (game) {
        if (width > 0) passed_.Painted(name, width, disc, frame_);
        TextureImage image = library_->Paint(name, width);
        p = {image.width, image.height, std::move(image.pixels)};
    } else {
        p = ProceduralTextures::Make(name);
    }
    if (!p.empty() && disc) CutToDisc(p);
    // Kept even when nothing was made, so a name nobody knows is not looked for every frame.
    auto [it, added] = textures_.emplace(MadeKey{std::string(name), width, disc}, Made{});
    Made* made = Keep(it->second, std::move(p));
    if (!made) WarnOnce("No texture named", name);
    return made;
}


size_t FrameDrawer::MadeBytes(const Made& made) {
    size_t bytes = Bytes(made.argb, made.texture) + made.solid.size() * sizeof(PixelRect) + made.rows.size() * sizeof(int);
    if (made.rowsOf && made.texture) bytes += static_cast<size_t>(made.width) * static_cast<size_t>(made.height) * 4;
    for (const Made& s : made.stretched) bytes += MadeBytes(s);
    for (const Tint& t : made.tints) bytes += Bytes(t.argb, t.texture);
    return bytes;
}

void FrameDrawer::ForgetUnused() {
    // A shape that grows paints a texture at each size it passes through (a burst, dozens of
    // them in half a second): each goes once passed.
    if (passed_.Due(frame_)) {
        passed_.Gather(textures_, frame_);
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (!passed_.IsPassed(it->first, it->second, frame_)) {
                ++it;
                continue;
            }
            released_ += MadeBytes(it->second);
            passed_.Remember(it->first, frame_);
            it = textures_.erase(it);
        }
    }
    // Past kKeptBytes (8 MB), textures not drawn in this frame or the last go, the longest unused
    // first. Those painted ahead stay.
    size_t bytes = 0;
    for (const auto& [key, made] : textures_) bytes += MadeBytes(made);
    while (bytes > kKeptBytes) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            const Made& m = it->second;
            if (m.ahead || m.lastUsed + 1 >= frame_) continue;
            if (oldest == textures_.end() || m.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == textures_.end()) break;
        const size_t freed = MadeBytes(oldest->second);
        bytes -= freed;
        released_ += freed;
        textures_.erase(oldest);
    }
    stats_.textureBytes = bytes;
    // Sizes a window was dragged through, or a shape grew through, are not kept for ever.
    if (frame_ % 60 != 0) return;
#if defined(__GLIBC__)
    // The C library keeps freed pages of the heap as they are; after a few megabytes of textures
    // went, they go back to the system, so the freed room does not stay counted against the game.
    if (released_ >= (2u << 20)) {
        malloc_trim(0);
        released_ = 0;
    }
#endif
    const auto sweep = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.lastUsed + kForgetFrames < frame_ && !it->second.ahead) {
                released_ += MadeBytes(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(textures_);
    sweep(icons_);
    sweep(exactDiscs_);
}

}  // namespace engine
