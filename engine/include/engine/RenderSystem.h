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
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"
#include "engine/Platform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;

namespace engine {

class Scene;
class GameObject;
class Renderer;
class TextRenderer;
class GeometryBatch;
class TextureLibrary;
class Canvas;
class Component;
struct PixelPoint;
struct Icon;
struct Pixels;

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
    /// A rectangle of pixels.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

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
    /// Paints textures ahead a few rows a frame on this thread, as in the browser, instead of on
    /// a second thread (where there are threads, the default).
    void PaintAheadBetweenFrames(bool on) { aheadBetweenFrames_ = on || !platform::kHasThreads; }
    /// The surface a software renderer made with SDL_CreateSoftwareRenderer draws onto, so that
    /// fills and copies can be written into it directly (a window's renderer finds its own).
    void SetTargetSurface(SDL_Surface* surface) { surface_ = surface; }
    const RenderStats& stats() const { return stats_; }

private:
    /// How world units map to output pixels for one camera.
    struct View;
    /// A copy of a made texture with a colour multiplied in (no pixels until it is made; the
    /// renderer's copy only when a path needs it).
    struct Tint {
        uint32_t color = 0;
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
        /// The tinted pixels.
        std::vector<uint32_t> argb;
    };
    /// A texture made for drawing: the pixels and, once a path needs it, the renderer's copy
    /// (at once unless pixels go into the picture directly).
    struct Made {
        SDL_Texture* texture = nullptr;
        /// The pixels were made, and the renderer took them if it was asked to.
        bool ready = false;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> argb;
        /// Rectangles holding every pixel that is not clear (software renderer only).
        std::vector<PixelRect> solid;
        /// Tints asked for lately, a few of them made (software renderer only).
        std::vector<Tint> tints;
        /// The frame it was last asked for in.
        uint64_t lastUsed = 0;
        /// Painted ahead for the picture's size: kept even when unused.
        bool ahead = false;
        /// Every pixel is opaque (software renderer only): copied, it needs no blending.
        bool opaque = false;
        /// No pixel is clear (software renderer only): its solid part is the whole texture.
        bool filled = false;
        /// Software renderer: copies of these pixels stretched to other heights, as drawn.
        std::vector<Made> stretched;
        /// A stretched copy drawn into the picture directly keeps no pixels of its own: its row y
        /// is row rows[y] of rowsOf's.
        const Made* rowsOf = nullptr;
        std::vector<int> rows;
    };
    /// A texture being painted ahead.
    struct AheadPainting;
    /// Which made texture: its name, the width it was painted at (0: its only size), whether it is
    /// cut to a disc, and whether it came from the game's library.
    struct MadeKey {
        std::string name;
        int width = 0;
        bool disc = false;
    };
    struct MadeKeyView {
        std::string_view name;
        int width = 0;
        bool disc = false;
    };
    struct MadeLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.width != b.width) return a.width < b.width;
            if (a.disc != b.disc) return a.disc < b.disc;
            return std::string_view(a.name) < std::string_view(b.name);
        }
    };
    struct Item {
        const Renderer* renderer;
        int order;
        int index;
    };
    struct Element {
        const GameObject* object;
        const Canvas* canvas;
        int order;
        int index;
    };

    void DrawRenderer(const Renderer& r, const View& view);
    /// True when opaque upright boxes among the items hide every pixel of `area`.
    bool CoveredByOpaqueBoxes(const View& worldView, const View& backView, const SDL_Rect& area);
    void DrawFlatShape(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha);
    /// A box, quad, polygon or outline showing its texture; false when the texture is unknown.
    bool DrawTextured(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha,
                      bool fringe);
    void DrawDisc(const Renderer& r, const View& view, float alpha);
    void DrawMesh(const Renderer& r, const View& view, float alpha);
    bool DrawAxisAlignedBox(const Renderer& r, const View& view, float alpha);
    void DrawCanvas(const Scene& scene, int width, int height);
    void DrawImage(const GameObject& o, float x, float y, float w, float h, float unit, bool held);
    void DrawRoundedRect(float x, float y, float w, float h, float radius, const Color& c);
    void FillRect(float x, float y, float w, float h, const Color& c);
    /// The surface this frame's fills and copies may be written into directly, or null.
    SDL_Surface* DirectTarget() const;
    /// Sends the gathered triangles and the renderer's queue, so a direct write lands after them.
    void FlushQueued();
    /// The pixels direct writes may touch now: the picture while it is clipped, else the output.
    SDL_Rect DirectBounds() const;
    /// Blends `c` over the pixels of `r` in the direct target, as SDL's blended fill does.
    void BlendFill(const SDL_Rect& r, SDL_Color c);
    /// Row `y` of the direct target.
    uint32_t* DirectRow(int y) const;
    /// A disc texture for a disc `pixels` across; `size` is set to its side.
    SDL_Texture* DiscTexture(float pixels, int* size);
    /// A disc of exactly `size` pixels (for the corners of rounded panels and, with the software
    /// renderer, flat circles, drawn one to one).
    Made* ExactDisc(int size);
    /// Software renderer: `made` stretched (nearest row) to `height` rows, made once and kept.
    Made* Stretched(Made& made, int height);
    /// Makes `made` of `p`; null if there are no pixels or the renderer would not take them.
    Made* Keep(Made& made, Pixels p);
    /// Gives back made textures unused for a while, and the longest unused past kKeptBytes.
    void ForgetUnused();
    static size_t MadeBytes(const Made& made);
    /// Bytes of named textures kept before those unused lately are given back.
    static constexpr size_t kKeptBytes = 8u << 20;
    /// Software renderer: textures drawn this wide or narrower are painted at their exact width.
    static constexpr float kExactWidth = 512.0f;
    /// The named texture as drawn `drawnWidth` pixels across (one copy), cut to a disc if asked;
    /// null for a name neither the game nor the back end knows.
    Made* Texture(std::string_view name, float drawnWidth, bool disc);
    /// The width the game's painted texture `name` is painted at when drawn `drawnWidth` pixels
    /// across (0 for one of fixed pixels or the back end's own).
    int PaintedWidth(std::string_view name, float drawnWidth) const;
    /// Starts the paintings ahead a picture `pictureHeight` pixels high wants and carries on
    /// those under way.
    void PaintAhead(int pictureHeight);
    /// Keeps the finished painting `p` as the made texture `name` at `width`.
    Made* KeepPainting(std::string_view name, int width, AheadPainting& p);
    /// Software renderer: an opaque texture kStripWidth pixels wide whose rows, `height` of them,
    /// have the colours `rowColor` gives a box's rows (0 at its top); null when too many are in use.
    template <class RowColor>
    SDL_Texture* Strip(SDL_Color bottom, SDL_Color top, bool upright, int height, const RowColor& rowColor);
    static constexpr int kStripWidth = 64;
    /// Boxes of fewer pixels than this are filled.
    static constexpr int kStripArea = 128 * 128;
    /// The icon `name` rasterised `size` pixels square (software renderer).
    Made* IconMask(std::string_view name, const Icon& icon, int size);
    /// `made` with `tint` multiplied in, once the tint has been asked for in two frames running;
    /// else null (the renderer tints as it draws).
    Tint* TintFor(Made& made, SDL_Color tint);
    /// The renderer's copy of TintFor's pixels, made if need be.
    SDL_Texture* TintedTexture(Made& made, SDL_Color tint);
    /// The renderer's copy of `made`, made if need be; null if it would not take it.
    SDL_Texture* Sdl(Made& made);
    /// Row `y` of `argb`, the pixels of `made` or of one of its tints.
    static const uint32_t* Row(const Made& made, const std::vector<uint32_t>& argb, int y);
    /// Every pixel of `made`, row by row.
    static std::vector<uint32_t> PixelsOf(const Made& made);
    /// Writes the `source` pixels of `made` (as `argb`, perhaps tinted) with their top-left corner
    /// at `x`, `y` into the direct target, its clear parts and what falls outside skipped: copied
    /// when `opaque`, else blended.
    void DirectCopy(const Made& made, const std::vector<uint32_t>& argb, bool opaque, const PixelRect& source, int x,
                    int y);
    /// Copies the `source` pixels of `made`, tinted, unscaled with its top-left corner at `x`, `y`,
    /// skipping its clear parts and whatever falls outside the picture.
    void CopyPixels(Made& made, SDL_Color tint, const PixelRect& source, int x, int y);
    enum class ScratchResult { Ready, Empty, Failed };
    /// The picture's pixels under the box x0..x1, y0..y1, clipped, in `box`, with the scratch
    /// texture made at least that large: Empty when nothing of the box shows, Failed when the
    /// texture could not be made.
    ScratchResult Scratch(float x0, float y0, float x1, float y1, SDL_Rect& box);
    /// Sends the scratch pixels of `box` (filled row by row, `box.w` wide) to the picture at `box`.
    void ShowScratch(const SDL_Rect& box);
    /// Software renderer: draws `made` on the quad of local corners -e..e that `origin` + x `across`
    /// + y `up` maps to output pixels, sampling it for each pixel, tinted; false if it cannot.
    bool Resample(Made& made, const PixelPoint& origin, const PixelPoint& across, const PixelPoint& up, float e,
                  SDL_Color tint);
    /// Software renderer: draws the convex local polygon `local` through the map `origin` + x
    /// `across` + y `up` to output pixels, showing `made` tiled `tiling` copies a local unit from
    /// (minX, maxY) and moved by `offset`, tinted, sampling it for each pixel; false if it cannot.
    bool ResamplePolygon(Made& made, const PixelPoint& origin, const PixelPoint& across, const PixelPoint& up,
                         const std::vector<Vector2>& local, Vector2 tiling, Vector2 offset, float minX, float maxY,
                         SDL_Color tint);
    /// True when the renderer's shape lies wholly outside the picture.
    bool OutsidePicture(const Renderer& r, const View& view) const;
    void ForgetNamedTextures();
    /// Gives the renderer back a made texture and its tints.
    static void Destroy(const Made& made);
    void WarnOnce(std::string_view what, std::string_view name);

    SDL_Renderer* renderer_;
    TextRenderer* text_;
    /// The surface given with SetTargetSurface.
    SDL_Surface* surface_ = nullptr;
    /// This frame's direct target (see DirectTarget), and whether the picture's clip is on.
    SDL_Surface* direct_ = nullptr;
    bool clipped_ = false;
    /// Bytes of textures given back since the heap was last trimmed.
    size_t released_ = 0;
    std::unique_ptr<GeometryBatch> batch_;
    bool antialias_ = true;
    bool software_ = false;
    RenderStats stats_;
    uint64_t frame_ = 0;
    /// The picture's area in output pixels.
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
    const TextureLibrary* library_ = nullptr;
    uint64_t libraryRevision_ = 0;
    /// Where Resample puts its pixels, and their copy in the renderer.
    SDL_Texture* scratch_ = nullptr;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::vector<uint32_t> scratchPixels_;
    std::unordered_map<int, SDL_Texture*> discs_;
    std::unordered_map<int, Made> exactDiscs_;
    std::map<MadeKey, Made, MadeLess> textures_;
    std::map<MadeKey, Made, MadeLess> icons_;
    std::unordered_set<std::string> warned_;
    std::vector<std::unique_ptr<AheadPainting>> ahead_;
    /// The picture height and library revision the paintings ahead were started for.
    int aheadHeight_ = 0;
    uint64_t aheadRevision_ = 0;
    bool aheadBetweenFrames_ = !platform::kHasThreads;
    // Working lists kept between frames.
    std::vector<Item> items_;
    std::vector<Element> elements_;
    struct Band {
        float top, bottom;
    };
    std::vector<Band> bands_;
    struct StripTexture {
        uint32_t bottom = 0, top = 0;
        bool upright = true;
        int height = 0;
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
    };
    std::vector<StripTexture> strips_;
    std::vector<PixelPoint> pixels_;
    std::vector<SDL_Color> colors_;
    std::vector<int> triangles_;
    std::vector<int> ring_;
    std::vector<Vector2> clipA_;
    std::vector<Vector2> clipB_;
    std::vector<Vector2> edge_;
    std::vector<float> depth_;
    struct Lit {
        int face;
        float depth;
        float light;
    };
    std::vector<Lit> lit_;
};

}  // namespace engine
