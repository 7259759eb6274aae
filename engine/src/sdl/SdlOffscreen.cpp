#include "engine/SdlOffscreen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/RenderSystem.h"
#include "engine/Scene.h"

namespace engine {

SdlOffscreen::SdlOffscreen(int width, int height, FontSettings fonts)
    : width_(width), height_(height), text_(std::make_unique<TextRenderer>(std::move(fonts))) {
    if (!text_->ok()) {
        error_ = text_->error();
        return;
    }
    // No alpha channel, as on a screen: the PNG shows exactly what a window would.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot make an offscreen picture: ") + SDL_GetError();
        return;
    }
    render_ = std::make_unique<RenderSystem>(renderer_, *text_);
}

SdlOffscreen::~SdlOffscreen() {
    // Textures go before the renderer that owns them.
    render_.reset();
    if (text_) text_->ClearCache();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlOffscreen::Draw(const Scene& scene) {
    if (!render_) return;
    render_->Draw(&scene, width_, height_);
    SDL_RenderPresent(renderer_);
}

bool SdlOffscreen::SavePng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

Rgba SdlOffscreen::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

}  // namespace engine
