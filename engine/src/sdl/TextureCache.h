#pragma once
// What the drawing keeps of a texture once it is made: its pixels, the renderer's copy when a
// path needs one, and for the software renderer the parts that are not clear, its tints and its
// copies stretched to other heights. Entries are move-only: each owns its renderer's textures.

#include <SDL2/SDL.h>

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ProceduralTextures.h"
#include "SdlHandles.h"
#include "engine/TextureLibrary.h"

namespace engine {

/// A rectangle of pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// A copy of a made texture with a colour multiplied in (no pixels until it is made; the
/// renderer's copy only when a path needs it).
struct Tint {
    uint32_t color = 0;
    TexturePtr texture;
    uint64_t lastFrame = 0;
    /// The tinted pixels.
    std::vector<uint32_t> argb;
};

/// A texture made for drawing: the pixels and, once a path needs it, the renderer's copy
/// (at once unless pixels go into the picture directly).
struct Made {
    TexturePtr texture;
    /// The pixels were made, and the renderer took them if it was asked to.
    bool ready = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    /// Rectangles holding every pixel that is not clear (software renderer only).
    std::vector<PixelRect> solid;
    /// Tints asked for lately, a few of them made (software renderer only).
    std::vector<Tint> tints;
    /// The frame it was last asked for in, and the one it was made in.
    uint64_t lastUsed = 0;
    uint64_t madeFrame = 0;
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

/// Which made texture: its name, the width it was painted at (0: its only size), and whether it
/// is cut to a disc.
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
/// Orders keys and looks them up by a view, without building a key.
struct MadeLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        if (a.width != b.width) return a.width < b.width;
        if (a.disc != b.disc) return a.disc < b.disc;
        return std::string_view(a.name) < std::string_view(b.name);
    }
};

/// Made textures by name, width and disc.
using MadeTextures = std::map<MadeKey, Made, MadeLess>;

/// A texture drawn growing (a burst) is painted at every size it passes through, one a frame.
/// Such a size is let go as soon as it is passed: not drawn in this frame or the last, while a
/// size of the same texture made since is drawn now. A texture whose size goes down again to
/// sizes it passed, one after another, pulses: its sizes are kept as any other for a while, so
/// they are not painted again at every swing. A second burst that follows the first through the
/// same sizes goes up through them.
class PassedSizes {
public:
    /// `name` at `width` (as a disc or not) is painted in `frame`.
    void Painted(std::string_view name, int width, bool disc, uint64_t frame);
    /// True when sizes may have been passed in `frame`: a texture was painted in it or the one
    /// before (a size is passed two frames after it was last drawn at the latest).
    bool Due(uint64_t frame) const { return lastPainted_ + 1 >= frame; }
    /// Notes the sizes of `textures` drawn in `frame`, for IsPassed.
    void Gather(const MadeTextures& textures, uint64_t frame);
    /// True when `made` is a size passed by the end of `frame` (after Gather).
    bool IsPassed(const MadeKey& key, const Made& made, uint64_t frame);
    /// Remembers that `key` was let go in `frame`, so that painting it again soon is noticed.
    void Remember(const MadeKey& key, uint64_t frame);

    /// Frames a passed size is remembered, and a texture found to pulse is taken for one after
    /// it last changed size.
    static constexpr uint64_t kRememberFrames = 120;
    static constexpr uint64_t kPulseFrames = 600;

private:
    struct Passed {
        std::string name;
        int width = 0;
        bool disc = false;
        uint64_t frame = 0;
    };
    struct Returns {
        std::string name;
        bool disc = false;
        /// The last frame a passed size was painted again in, and the narrowest such in it.
        uint64_t frame = 0;
        int narrowest = 0;
        /// Frames running, each a little narrower than the one before.
        int downs = 0;
        /// Taken for pulsing up to this frame.
        uint64_t pulsingUntil = 0;
    };
    Returns& ReturnsOf(std::string_view name, bool disc);
    std::vector<Passed> passed_;
    std::vector<Returns> returns_;
    uint64_t lastPainted_ = 0;
    /// Sizes drawn in the frame Gather was given.
    std::vector<const std::pair<const MadeKey, Made>*> drawn_;
};

/// A texture being painted ahead.
struct AheadPainting {
    std::string name;
    int width = 0;
    /// Painted a few rows a frame on this thread (no threads).
    TexturePainting painting;
    /// Painted on a second thread.
    std::future<TextureImage> done;
    /// Finishes the painting now, waiting for the second thread or painting the rows left.
    TextureImage Finish() {
        if (done.valid()) return done.get();
        painting.Continue(1 << 30);
        return painting.Take();
    }
};

/// A static ARGB texture of `argb`, blended, scaled smoothly or to the nearest pixel.
TexturePtr Upload(SDL_Renderer* renderer, int width, int height, const uint32_t* argb, bool smooth);
TexturePtr Upload(SDL_Renderer* renderer, const Pixels& p, bool smooth);

}  // namespace engine
