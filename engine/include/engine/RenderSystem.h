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
// its top, in the shape's own axes. A quad shows its texture once, moved by the texture offset and
// repeated; a circle or ellipse with a texture shows it through the disc. Textures and meshes the
// back end does not know are logged once and drawn in the material's colour. A UI Image with an icon draws the icon in its colour and no fill; an Image on an object
// whose Button is not interactable is drawn greyed and half transparent.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class Scene;
class GameObject;
class Renderer;
class TextRenderer;
class GeometryBatch;

struct RenderStats {
    int renderers = 0;
    int labels = 0;
    int triangles = 0;
    int geometryCalls = 0;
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
    void SetAntialias(bool on) { antialias_ = on; }
    /// Forgets every texture made so far (the renderer lost them).
    void ReleaseTextures();
    const RenderStats& stats() const { return stats_; }

private:
    /// How world units map to output pixels for one camera.
    struct View;
    void DrawRenderer(const Renderer& r, const View& view);
    bool Covers(const Renderer& r, const View& view, const SDL_Rect& area) const;
    void DrawFlatShape(const Renderer& r, const View& view, const std::vector<Vector2>& local,
                       const std::vector<int>& triangles);
    void DrawDisc(const Renderer& r, const View& view);
    void DrawQuad(const Renderer& r, const View& view);
    void DrawMesh(const Renderer& r, const View& view);
    bool DrawAxisAlignedBox(const Renderer& r, const View& view);
    void DrawCanvas(const Scene& scene, int width, int height);
    void DrawImage(const GameObject& o, float x, float y, float w, float h, float unit);
    void DrawRoundedRect(float x, float y, float w, float h, float radius, const Color& c);
    void FillRect(float x, float y, float w, float h, const Color& c);
    /// A disc texture for a disc `pixels` across; `size` is set to its side.
    SDL_Texture* DiscTexture(float pixels, int* size);
    SDL_Texture* NamedTexture(const std::string& name);
    /// The named texture cut to a disc; `size` is set to its side. Null for an unknown name.
    SDL_Texture* TexturedDisc(const std::string& name, int* size);
    void WarnOnce(const std::string& what);

    SDL_Renderer* renderer_;
    TextRenderer* text_;
    std::unique_ptr<GeometryBatch> batch_;
    bool antialias_ = true;
    bool software_ = false;
    RenderStats stats_;
    std::unordered_map<int, SDL_Texture*> discs_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::unordered_map<std::string, int> discSizes_;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine
