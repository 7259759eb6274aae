#pragma once
// Draws a scene's renderers and UI onto an SDL renderer, every shape through SDL_RenderGeometry.
//
// The picture is a 9:16 area letterboxed in the output (black bars), the same area the engine
// maps pointer positions into. In it, in order:
//   1. the clear colour of the background camera (or of the world camera);
//   2. background renderers through the background camera, by sorting order;
//   3. the other renderers through the world camera, by sorting order (creation order breaks ties);
//   4. each canvas, by its sorting order, its elements in creation order (an Image under its Text).
// A camera frames orthographicSize world units above and below its object's position and as many
// across as the 9:16 area allows. The background camera's centre follows the world camera by its
// parallax factor: its own position + parallax x (world camera position - its own position), so 0
// keeps it still and 1 moves it with the world camera. Without a background camera, background
// renderers are drawn by the world camera behind the rest.
//
// Shapes are one unit across before the object's scale: a circle or ellipse has a diameter of 1,
// a box or quad a side of 1. Gradients run from `color` at the bottom of the shape to `color2` at
// its top, in the shape's own axes. Textures follow Rendering.h: the game's own (the scene's
// Services::textures) before the back end's patterns, tiled from the top-left corner of the
// shape's bounds; painted textures are made at about the size they are drawn. Textures and meshes
// nobody knows are logged once and drawn in the material's colour. A UI Image with an icon draws
// the icon in its colour and no fill; an Image on an object whose Button is not interactable is
// drawn greyed and half transparent, and the Image of a held button darker.
//
// Once the textures and labels of a scene are made, drawing a frame allocates no memory: working
// lists are kept between frames and every cache is looked up without building a key.
//
// With SDL's software renderer, which is slow at scaling, tinting and blending textures, an
// upright texture painted at the size it is drawn is copied pixel for pixel, only where it is not
// clear; a tint drawn in two frames running is multiplied into a copy of the texture once; shapes
// wholly outside the picture are skipped.
//
// Where the software renderer draws into memory it can reach (a window's surface, or the surface
// given with SetTargetSurface) in 32-bit XRGB without scaling, translucent fills, opaque rows of
// boxes and opaque copies are written into the pixels directly, with the same arithmetic as SDL's
// own blending, after whatever the renderer still has queued: the same pixels at a fraction of
// the cost.
//
// Textures the library asks to have painted ahead (TextureLibrary::PaintAhead) are painted at the
// size they will be drawn as soon as the picture's size is known: on a second thread where there
// are threads, else a few milliseconds' worth of rows each frame. They are kept while they are
// the size the picture wants; one drawn before its painting is done waits for the rest.

#include <cstddef>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Scene;
class TextRenderer;
class FrameDrawer;

struct RenderStats {
    int renderers = 0;
    int labels = 0;
    int triangles = 0;
    int geometryCalls = 0;
    /// Unscaled texture copies (software renderer).
    int copies = 0;
    /// Textures being painted ahead (TextureLibrary::PaintAhead), not yet done.
    int paintingAhead = 0;
    /// Bytes of the named textures kept, here and in the renderer.
    size_t textureBytes = 0;
};

class RenderSystem {
public:
    /// Draws with `renderer` and writes labels with `text`; both must outlive this object.
    RenderSystem(SDL_Renderer* renderer, TextRenderer& text);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Draws one frame of `scene` (nullptr: just the black bars) onto an output of `width` x
    /// `height` pixels. Does not present.
    void Draw(const Scene* scene, int width, int height);
    /// Smooth edges on shapes (on by default).
    void SetAntialias(bool on);
    /// Forgets every texture made so far (the renderer lost them).
    void ReleaseTextures();
    /// Paints textures ahead a few rows a frame on this thread, as in the browser, instead of on
    /// a second thread (where there are threads, the default).
    void PaintAheadBetweenFrames(bool on);
    /// The surface a software renderer made with SDL_CreateSoftwareRenderer draws onto, so that
    /// fills and copies can be written into it directly (a window's renderer finds its own).
    void SetTargetSurface(SDL_Surface* surface);
    const RenderStats& stats() const;

private:
    std::unique_ptr<FrameDrawer> drawer_;
};

}  // namespace engine
