#pragma once
// Filled outlines rasterised once on the CPU with smooth edges, for a renderer that would
// otherwise draw them as many small blended triangles every frame.

#include <vector>

#include "IconShapes.h"
#include "ProceduralTextures.h"

namespace engine {

class CoverageMask {
public:
    /// White pixels, `size` x `size`, whose alpha is how much of each pixel the outlines (in the
    /// unit square, y up) cover: exact across a row, eight samples down a pixel. Outlines that
    /// overlap combine as if drawn one over another.
    static Pixels Fill(const std::vector<Outline2D>& outlines, int size);
};

}  // namespace engine
