#pragma once
// Owners of SDL's windows, renderers and textures: each is given back exactly once, when its
// owner goes.

#include <SDL2/SDL.h>

#include <memory>

namespace engine {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
/// A texture of the renderer, destroyed with its owner (which must go before the renderer).
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
/// A renderer, destroyed with its owner (after its textures, before its window or surface).
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
/// A window, destroyed with its owner (after the renderer that draws in it).
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// A surface's owner, `SurfacePtr`, is declared with the text renderer that hands them out
// (engine/TextRenderer.h).

}  // namespace engine
