#pragma once
// The SDL back end's drawing of a frame, behind RenderSystem (whose header says what a frame
// shows). Its parts live in files of their own beside this one:
//   FrameDrawer.cpp     the frame: cameras, the order of renderers, what is skipped;
//   ShapeDrawing.cpp    flat shapes, boxes and their row strips, discs, meshes;
//   TexturedShapes.cpp  boxes, quads and outlines showing a repeating texture;
//   Resampling.cpp      turned textures sampled once per output pixel;
//   DirectDrawing.cpp   fills and copies written into the software renderer's pixels;
//   TextureCache.cpp    made textures, their tints, stretched copies and paintings ahead;
//   CanvasDrawing.cpp   the UI: images, icons, rounded panels, labels.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DrawingMath.h"
#include "GeometryBatch.h"
#include "SdlHandles.h"
#include "TextureCache.h"
#include "engine/Math.h"
#include "engine/Platform.h"
#include "RenderSystem.h"

namespace engine {

class Scene;
class GameObject;
class Renderer;
class TextRenderer;
class TextureLibrary;
class Canvas;
struct Icon;

/// Move-only through its owners of textures; RenderSystem holds one and says what each call does.
class FrameDrawer {
public:
    FrameDrawer(SDL_Renderer* renderer, TextRenderer& text);
    ~FrameDrawer();

    void Draw(const Scene* scene, int width, int height);
    void ReleaseTextures();
    // The settings RenderSystem passes on.
    bool antialias = true;
    bool aheadBetweenFrames = !platform::kHasThreads;
    SDL_Surface* targetSurface = nullptr;
    const RenderStats& stats() const { return stats_; }

private:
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
    /// A textured shape being drawn: its map to output pixels, the texture's tiling and offset,
    /// its bounds, its paint, and whether its pieces are copied pixel for pixel.
    struct TexturedShape;

    void DrawRenderer(const Renderer& r, const View& view);
    /// True when opaque upright boxes among the items hide every pixel of `area`.
    bool CoveredByOpaqueBoxes(const View& worldView, const View& backView, const SDL_Rect& area);
    void DrawFlatShape(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha);
    /// A box, quad, polygon or outline showing its texture; false when the texture is unknown.
    bool DrawTextured(const Renderer& r, const View& view, const std::vector<Vector2>& local, float alpha,
                      bool fringe);
    /// The pieces of a textured shape (its convex parts cut along the edges of the texture's
    /// copies), each copied pixel for pixel where it can be, else sent as textured triangles.
    void DrawTexturedPieces(const TexturedShape& shape, const std::vector<Vector2>& local);
    void DrawPiecesOf(const TexturedShape& shape, const std::vector<Vector2>& polygon);
    /// One piece inside copy (i, j) of the texture.
    void DrawPiece(const TexturedShape& shape, int i, int j, const std::vector<Vector2>& piece);
    /// Copies output pixels x0..x1 (exclusive), y0..y1 of the copy whose top-left pixel is at
    /// `ox`, `oy`, cut to the texture.
    void CopyArea(const TexturedShape& shape, int ox, int oy, int x0, int x1, int y0, int y1);
    /// Copies a piece that is not an upright rectangle row by row: each run of rows whose pixel
    /// centres it covers from the same column to the same column is one copy.
    void CopyRows(const TexturedShape& shape, int i, int j, const std::vector<Vector2>& piece);
    /// The outline's fringe, every few pixels in the colour of the texture at the edge.
    void DrawTexturedFringe(const TexturedShape& shape, const std::vector<Vector2>& local);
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
    /// Row strips of boxes kept.
    static constexpr size_t kStrips = 8;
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
    /// Writes the triangle a, b, c of the opaque texture `made` into the direct target, untinted,
    /// exactly as SDL's software renderer draws it from its own copy: so a shape it cannot copy
    /// pixel for pixel (a wall turned half round) needs no such copy.
    void DirectTriangle(const Made& made, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    /// Writes the `source` pixels of `made` (as `argb`, perhaps tinted) with their top-left corner
    /// at `x`, `y` into the direct target, its clear parts and what falls outside skipped: copied
    /// when `opaque`, else blended.
    void DirectCopy(const Made& made, const std::vector<uint32_t>& argb, bool opaque, const PixelRect& source, int x,
                    int y);
    /// Copies the `source` pixels of `made`, tinted, unscaled with its top-left corner at `x`, `y`,
    /// skipping its clear parts and whatever falls outside the picture.
    void CopyPixels(Made& made, SDL_Color tint, const PixelRect& source, int x, int y);
    enum class ScratchResult { Ready, Empty, Failed };
    /// The picture's pixels under the bounds of `corners`, clipped, in `box`, with the scratch
    /// texture made at least that large: Empty when nothing of them shows, Failed when the
    /// texture could not be made.
    ScratchResult Scratch(const std::vector<PixelPoint>& corners, SDL_Rect& box);
    /// Sends the scratch pixels of `box` (filled row by row, `box.w` wide) to the picture at `box`.
    void ShowScratch(const SDL_Rect& box);
    /// The pixels a texture is sampled from with a tint: a steady tint's copy once it is made,
    /// else the texture's own, tinted as each is read.
    struct Texels {
        const std::vector<uint32_t>* argb;
        SDL_Color tint;
        /// Nothing is left to multiply in.
        bool ready;
        uint32_t At(size_t i) const {
            const uint32_t texel = (*argb)[i];
            return ready || !texel ? texel : Packed(Tinted(texel, tint));
        }
    };
    Texels TexelsOf(Made& made, SDL_Color tint);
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
    void WarnOnce(std::string_view what, std::string_view name);

    SDL_Renderer* renderer_;
    TextRenderer* text_;
    /// This frame's direct target (see DirectTarget), and whether the picture's clip is on.
    SDL_Surface* direct_ = nullptr;
    bool clipped_ = false;
    /// Bytes of textures given back since the heap was last trimmed.
    size_t released_ = 0;
    std::unique_ptr<GeometryBatch> batch_;
    bool software_ = false;
    RenderStats stats_;
    uint64_t frame_ = 0;
    /// The picture's area in output pixels.
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
    const TextureLibrary* library_ = nullptr;
    uint64_t libraryRevision_ = 0;
    /// Where Resample puts its pixels, and their copy in the renderer.
    TexturePtr scratch_;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::vector<uint32_t> scratchPixels_;
    std::unordered_map<int, TexturePtr> discs_;
    std::unordered_map<int, Made> exactDiscs_;
    std::map<MadeKey, Made, MadeLess> textures_;
    std::map<MadeKey, Made, MadeLess> icons_;
    std::unordered_set<std::string> warned_;
    std::vector<std::unique_ptr<AheadPainting>> ahead_;
    /// The picture height and library revision the paintings ahead were started for.
    int aheadHeight_ = 0;
    uint64_t aheadRevision_ = 0;
    // Working lists kept between frames, so that drawing a frame allocates nothing.
    /// This frame's renderers and canvas elements, in drawing order.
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
        TexturePtr texture;
        uint64_t lastFrame = 0;
    };
    std::vector<StripTexture> strips_;
    /// A shape's corners in output pixels and their colours.
    std::vector<PixelPoint> pixels_;
    std::vector<SDL_Color> colors_;
    /// A triangulated outline, and the triangulator's own ring of corners.
    std::vector<int> triangles_, ring_;
    /// A textured piece being cut along the edges of the texture's copies (in turn into each),
    /// and one triangle of an outline that is not convex.
    std::vector<Vector2> clipA_, clipB_, edge_;
    /// A mesh's vertex depths.
    std::vector<float> depth_;
    struct Lit {
        int face;
        float depth;
        float light;
    };
    std::vector<Lit> lit_;
};

}  // namespace engine
