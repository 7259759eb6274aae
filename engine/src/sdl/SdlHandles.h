#pragma once
// Owners of SDL's textures: each is given back exactly once, when its owner goes.

#include <SDL2/SDL.h>

#include <memory>

namespace engine {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
/// A texture of the renderer, destroyed with its owner (which must go before the renderer).
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A surface's owner, `SurfacePtr`, is declared with the text renderer that hands them out
// (engine/TextRenderer.h).

}  // namespace engine
