/*
 * Turns polygon outlines into a square of white pixels whose alpha holds their coverage. Each
 * outline is scanned on its own into a one-row buffer, which is then merged into a running total
 * for the whole picture; alpha bytes are made only at the end. Keeping the two buffers apart lets
 * the even-odd rule work inside one outline while separate outlines pile up as layers.
 */
#include "CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace engine {

Pixels CoverageMask::Fill(const std::vector<Outline2D>& outlines, int size) {
    Pixels out;
    if (size <= 0) return out;
    out.width = out.height = size;
    out.argb.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0x00FFFFFFu);
    constexpr int kRows = 8;
    const float s = static_cast<float>(size);
    std::vector<float> total(static_cast<size_t>(size) * static_cast<size_t>(size), 0.0f);
    // One more than the row, for a span that ends on the right edge.
    std::vector<float> own(static_cast<size_t>(size) + 1);
    std::vector<float> crossings;
    for (const Outline2D& outline : outlines) {
        const size_t n = outline.size();
        if (n < 3) continue;
        for (int y = 0; y < size; ++y) {
            std::fill(own.begin(), own.end(), 0.0f);
            for (int k = 0; k < kRows; ++k) {
                // Even-odd spans of the outline along one sample line, in pixels from the left.
                const float line = static_cast<float>(y) + (static_cast<float>(k) + 0.5f) / kRows;
                crossings.clear();
                for (size_t i = 0; i < n; ++i) {
                    const float ax = outline[i].x * s, ay = (1.0f - outline[i].y) * s;
                    const float bx = outline[(i + 1) % n].x * s, by = (1.0f - outline[(i + 1) % n].y) * s;
                    // A point on the line counts as above it, so a corner shared by two edges is
                    // not counted twice. Horizontal edges drop out here too, before the division
                    // by by - ay.
                    if ((ay <= line) == (by <= line)) continue;
                    crossings.push_back(ax + (bx - ax) * (line - ay) / (by - ay));
                }
                std::sort(crossings.begin(), crossings.end());
                for (size_t c = 0; c + 1 < crossings.size(); c += 2) {
                    const float x0 = std::clamp(crossings[c], 0.0f, s);
                    const float x1 = std::clamp(crossings[c + 1], 0.0f, s);
                    if (x1 <= x0) continue;
                    const int p0 = static_cast<int>(x0), p1 = static_cast<int>(x1);
                    const float weight = 1.0f / kRows;
                    if (p0 == p1) {
                        own[static_cast<size_t>(p0)] += (x1 - x0) * weight;
                        continue;
                    }
                    // A span from 1.25 to 3.5 adds 0.75 / 8 to pixel 1, 1 / 8 to pixel 2 and 0.5 /
                    // 8 to pixel 3.
                    own[static_cast<size_t>(p0)] += (static_cast<float>(p0 + 1) - x0) * weight;
                    for (int p = p0 + 1; p < p1; ++p) own[static_cast<size_t>(p)] += weight;
                    own[static_cast<size_t>(p1)] += (x1 - static_cast<float>(p1)) * weight;
                }
            }
            for (int x = 0; x < size; ++x) {
                float& t = total[static_cast<size_t>(y * size + x)];
                const float a = std::clamp(own[static_cast<size_t>(x)], 0.0f, 1.0f);
                // Two outlines that each cover half a pixel give 0.5 + 0.5 * 0.5 = 0.75, so the
                // total stays within 1.
                t = t + a * (1.0f - t);
            }
        }
    }
    for (size_t i = 0; i < total.size(); ++i) {
        const auto alpha = static_cast<uint32_t>(std::lround(std::clamp(total[i], 0.0f, 1.0f) * 255.0f));
        out.argb[i] = (alpha << 24) | 0xFFFFFFu;
    }
    return out;
}

}  // namespace engine
