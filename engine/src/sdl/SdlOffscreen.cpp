/*
 * Draws scenes with SDL's software renderer into a surface in memory and reads the result back as
 * a PNG or as single pixels. The constructor makes the fonts, surface, renderer and RenderSystem
 * in that order and stops at the first failure with error_ filled. Draw fills the surface that
 * SavePng and Pixel read, so it has to run before them for there to be a picture.
 */
#include "SdlOffscreen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RenderSystem.h"
#include "engine/Scene.h"

namespace engine {

SdlOffscreen::SdlOffscreen(int width, int height, FontSettings fonts)
    : width_(width), height_(height), text_(std::make_unique<TextRenderer>(std::move(fonts))) {
    if (!text_->ok()) {
        error_ = text_->error();
        return;
    }
    // No alpha channel, as on a screen: the PNG shows exactly what a window would.
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    // Without a surface renderer_ stays null, so the one test below catches both failures.
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        error_ = std::string("cannot make an offscreen picture: ") + SDL_GetError();
        return;
    }
    render_ = std::make_unique<RenderSystem>(renderer_.get(), *text_);
    render_->SetTargetSurface(surface_.get());
}

SdlOffscreen::~SdlOffscreen() {
    // Textures go before the renderer that owns them.
    render_.reset();
    if (text_) text_->ClearCache();
}

void SdlOffscreen::Draw(const Scene& scene) {
    if (!render_) return;
    render_->Draw(&scene, width_, height_);
    // SDL may batch drawing commands; presenting flushes them to the surface before it is read.
    SDL_RenderPresent(renderer_.get());
}

bool SdlOffscreen::SavePng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    // Encoded in memory and then written with every step checked: the image library's own file
    // writing reports success even when the bytes never reach the disk (a full disk, /dev/full).
    std::vector<unsigned char> png;
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // The callbacks capture nothing, as SDL takes plain function pointers, so the buffer reaches
    // them through this field.
    sink->hidden.unknown.data1 = &png;
    sink->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
    };
    // The offset is ignored: the position is always the end, so asking for it gives the size, and
    // an absolute seek fails.
    sink->seek = [](SDL_RWops* rw, Sint64, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
        return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? size : SDL_SetError("the PNG buffer only appends");
    };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // Returns the count of items, not bytes: size 4 and count 25 append 100 bytes and return 25.
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 hands the sink over to be closed, which frees it, so it must not be used
    // afterwards.
    const int encoded = IMG_SavePNG_RW(surface_.get(), sink, 1);
    if (encoded != 0 || png.empty()) {
        if (error) *error = encoded != 0 ? IMG_GetError() : "the PNG encoder wrote nothing";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // The flush makes a full disk show up here rather than after success is reported.
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    // Saved because fclose, which must run either way, can overwrite errno.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        if (error) *error = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

// Outside the surface the result has alpha 0, which no real pixel has.
Rgba SdlOffscreen::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // The pitch is in bytes and may include padding, so rows are stepped in bytes.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    // Each cast keeps the low 8 bits: 0x336699 gives 0x33, 0x66 and 0x99.
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

}  // namespace engine
