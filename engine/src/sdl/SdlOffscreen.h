#pragma once
// Drawing a scene without a window: SDL's software renderer on a surface in memory, saved as
// PNG. Screenshots, benchmarks and drawing tests use it; it needs no display.

#include <cstdint>
#include <memory>
#include <string>

#include "SdlHandles.h"
#include "TextRenderer.h"

namespace engine {

class Scene;
class RenderSystem;

/// One pixel as 8-bit channels.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class SdlOffscreen {
public:
    /// A surface of `width` x `height` pixels and the fonts; see ok() and error().
    SdlOffscreen(int width, int height, FontSettings fonts = {});
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Draws one frame of the scene onto the surface.
    void Draw(const Scene& scene);
    /// Writes the surface as a PNG file; false with `error` filled when it cannot.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
    /// The pixel at column x, row y counted from the top.
    Rgba Pixel(int x, int y) const;

    TextRenderer& text() { return *text_; }
    RenderSystem& renderSystem() { return *render_; }

private:
    int width_;
    int height_;
    std::string error_;
    // Declared in the order they are made; they go in reverse: the drawing's textures, then the
    // renderer, then the surface it draws on.
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<RenderSystem> render_;
};

}  // namespace engine
