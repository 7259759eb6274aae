#pragma once
// Textures the game makes in code and hands to the back end by name. A Material that names one of
// these shows it; names the library does not hold fall back to the back end's own few patterns.
//
// A texture is either fixed pixels, scaled as it is drawn, or a painter that the back end asks for
// pixels at about the size it draws the texture, so edges stay sharp and anti-aliased at any window
// size. The back end chooses the widths (steps a factor of 1.5 apart where it scales smoothly, close
// to the drawn size where it does not) and keeps each painting it asked for.
//
// Painting a large texture can take longer than a frame. A texture the game knows the drawn size
// of (as a share of the picture's height) is named with PaintAhead: a back end then paints it as
// soon as it knows the picture's size, on a second thread where there are threads, else a few
// rows a frame (a painter given with AddRows can be stopped between rows).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Pixels made in code: 0xAARRGGBB with straight (not premultiplied) alpha, rows from the top.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool empty() const { return pixels.empty() || width <= 0 || height <= 0; }
};

/// Paints rows row0 up to (not including) row1 of the texture `width` x `height` into `rows`,
/// which holds (row1 - row0) x width pixels.
using RowPainter = std::function<void(int width, int height, int row0, int row1, uint32_t* rows)>;

/// One texture being painted at one size, whole or some rows at a time. It holds its own copy of
/// the painter, so it may be carried on on another thread while the library changes.
class TexturePainting {
public:
    TexturePainting() = default;
    int width() const { return image_.width; }
    /// True once every row is painted (or there was nothing to paint).
    bool done() const { return next_ >= image_.height; }
    /// Paints up to `rows` more rows; a painter of whole textures paints all of them at once.
    /// True once done.
    bool Continue(int rows);
    /// The pixels, once done (empty for an unknown name or a painter that failed).
    TextureImage Take();

private:
    friend class TextureLibrary;
    std::string name_;
    std::function<TextureImage(int width, int height)> whole_;
    RowPainter rows_;
    TextureImage image_;
    int next_ = 0;
    bool failed_ = false;
};

class TextureLibrary {
public:
    /// Paints the texture `width` pixels across and `height` pixels down.
    using Painter = std::function<TextureImage(int width, int height)>;

    /// Widest painted texture, in pixels; a texture drawn wider is scaled up.
    static constexpr int kMaxWidth = 1024;
    /// Narrowest painted texture, in pixels.
    static constexpr int kMinWidth = 16;

    /// Adds (or replaces) a painted texture. `aspect` is its height over its width.
    void Add(std::string name, Painter painter, float aspect = 1.0f);
    /// Adds (or replaces) a painted texture whose painter paints any run of rows.
    void AddRows(std::string name, RowPainter painter, float aspect = 1.0f);
    /// Adds (or replaces) a texture of fixed pixels.
    void Add(std::string name, TextureImage image);

    /// Asks back ends to paint `name` before it is first drawn, at the size of one copy drawn
    /// `pictureHeights` times the picture's height across.
    void PaintAhead(std::string name, float pictureHeights);
    struct Ahead {
        std::string name;
        float pictureHeights = 0;
    };
    const std::vector<Ahead>& ahead() const { return ahead_; }

    bool Has(std::string_view name) const { return textures_.find(name) != textures_.end(); }
    /// True for a painted texture, false for fixed pixels or an unknown name.
    bool IsPainted(std::string_view name) const;
    /// The pixels of `name`: a painted texture `width` pixels across (clamped to kMinWidth..
    /// kMaxWidth), a fixed image as it is. Empty for an unknown name or a failing painter.
    TextureImage Paint(std::string_view name, int width) const;
    /// A painting of `name` as Paint would make it, not yet painted; done at once for fixed
    /// pixels and unknown names.
    TexturePainting Start(std::string_view name, int width) const;
    /// A width to paint at for drawing `drawnWidth` pixels across with smooth scaling: the
    /// smallest of the steps 16, 24, 32, 48 ... 1024 not narrower.
    static int Step(float drawnWidth);

    /// Grows with every Add, so a back end knows to forget what it made of older pixels.
    uint64_t revision() const { return revision_; }
    size_t size() const { return textures_.size(); }

private:
    struct Entry {
        Painter painter;
        RowPainter rows;
        float aspect = 1.0f;
        TextureImage image;
    };
    std::map<std::string, Entry, std::less<>> textures_;
    std::vector<Ahead> ahead_;
    uint64_t revision_ = 0;
};

}  // namespace engine
