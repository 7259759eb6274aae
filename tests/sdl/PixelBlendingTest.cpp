// The blending loops take eight pixels at a time with AVX2, four with SSE2 and
// one at a time at a row's end, each with arithmetic of its own; sampling takes eight at a time
// with AVX2, else one. Every way must give the pixels SDL's own arithmetic gives, for every
// alpha and every value of a channel, and the texels the one-at-a-time sampling picks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PixelBlending.h"

namespace {

/// SDL's blended fill of one XRGB pixel towards the premultiplied colour, channel by channel.
uint32_t FilledPixel(uint32_t d, uint32_t keep, uint32_t r, uint32_t g, uint32_t b) {
    const auto channel = [&](int shift, uint32_t add) { return (((d >> shift) & 0xFFu) * keep / 255 + add) << shift; };
    return channel(16, r) | channel(8, g) | channel(0, b);
}

/// SDL's blit of one ARGB pixel over an XRGB one.
uint32_t BlittedPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t weight = shift == 24 ? 255 : a;
        const uint32_t c = (((s >> shift) & 0xFFu) * weight >> 8) + (((d >> shift) & 0xFFu) * (255 - a) >> 8);
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

/// A row of runs of one pixel and single pixels, as long as no group of eight or four divides.
std::vector<uint32_t> RunsRow(uint32_t seed) {
    std::vector<uint32_t> row;
    uint32_t v = seed;
    const auto next = [&v] {
        v = v * 1664525u + 1013904223u;
        return v >> 8;
    };
    const int runs[] = {13, 1, 1, 2, 21, 1, 9, 8, 1, 1, 1, 17, 3};
    for (const int length : runs) row.insert(row.end(), static_cast<size_t>(length), next());
    return row;
}

class PixelBlendingTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { engine::AllowAvx2(GetParam()); }
    void TearDown() override { engine::AllowAvx2(true); }
};

TEST_P(PixelBlendingTest, AFillGivesSdlsPixelsForEveryAlphaAndRun) {
    for (uint32_t alpha = 1; alpha <= 255; ++alpha) {
        const uint32_t keep = 255 - alpha;
        const uint32_t r = 255 * alpha / 255, g = 64 * alpha / 255, b = 64 * alpha / 255;
        std::vector<uint32_t> row = RunsRow(alpha);
        // Every value of a channel once, in every channel.
        for (uint32_t c = 0; c < 256; ++c) row.push_back(c | (((c * 7) & 0xFFu) << 8) | (((255 - c) & 0xFFu) << 16));
        const std::vector<uint32_t> before = row;
        engine::BlendRow(row.data(), static_cast<int>(row.size()), keep, (r << 16) | b, g);
        for (size_t i = 0; i < row.size(); ++i) {
            ASSERT_EQ(row[i], FilledPixel(before[i], keep, r, g, b)) << "alpha " << alpha << ", pixel " << i;
        }
    }
}

TEST_P(PixelBlendingTest, ABlitGivesSdlsPixelsForClearOpaqueAndTranslucentSources) {
    std::vector<uint32_t> from, to;
    uint32_t v = 7;
    for (int i = 0; i < 203; ++i) {
        v = v * 1664525u + 1013904223u;
        // Groups all clear, all opaque and mixed, so each of the loops' shortcuts is taken.
        const uint32_t alpha = i < 16 ? 0 : i < 32 ? 255 : (v >> 24);
        from.push_back((alpha << 24) | ((v >> 4) & 0xFFFFFFu));
        to.push_back((v * 31u) & 0xFFFFFFu);
    }
    // Whole rows, and short ones that end inside a group (the pixels after them left as they were).
    for (const size_t start : {size_t{0}, size_t{40}}) {
        for (const int width : {203 - static_cast<int>(start), 1, 2, 3, 5, 7, 9, 15}) {
            std::vector<uint32_t> out = to;
            engine::BlendPixels(from.data() + start, out.data() + start, width);
            for (size_t i = 0; i < out.size(); ++i) {
                const bool inside = i >= start && i < start + static_cast<size_t>(width);
                ASSERT_EQ(out[i], inside ? BlittedPixel(from[i], to[i]) : to[i]) << width << " from " << start << ", pixel " << i;
            }
        }
    }
}

// A turned texture sampled along a row: the texel under each pixel, as the scalar arithmetic
// finds it, including the ends of a run that reach a hair past the texture's edges.
TEST_P(PixelBlendingTest, SamplingARowPicksTheTexelUnderEachPixel) {
    constexpr int kWidth = 37, kHeight = 23;
    std::vector<uint32_t> texels(kWidth * kHeight);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint32_t>(i) * 2654435761u;
    struct Case {
        const char* what;
        float u0, du, v0, dv;
        int x0, x1;
    };
    const Case cases[] = {{"turned a little", 0.3f, 0.91f, 2.7f, 0.173f, 0, 29},
                          {"turned the other way, from inside the row", 36.5f, -0.77f, 1.1f, 0.61f, 3, 50},
                          {"past every edge", -5.0f, 1.37f, 30.0f, -1.21f, 0, 45},
                          {"upright", 0.0f, 0.5f, 11.2f, 0.0f, 5, 77}};
    for (const Case& c : cases) {
        std::vector<uint32_t> out(static_cast<size_t>(c.x1) + 3, 0xDEADBEEFu);
        engine::SampleRow(texels.data(), kWidth, kHeight, c.u0, c.du, c.v0, c.dv, c.x0, c.x1, out.data());
        for (int x = 0; x < static_cast<int>(out.size()); ++x) {
            uint32_t expected = 0xDEADBEEFu;
            if (x >= c.x0 && x < c.x1) {
                volatile float u = c.du * static_cast<float>(x), v = c.dv * static_cast<float>(x);
                u = c.u0 + u;
                v = c.v0 + v;
                const int tu = std::clamp(static_cast<int>(u), 0, kWidth - 1);
                const int tv = std::clamp(static_cast<int>(v), 0, kHeight - 1);
                expected = texels[static_cast<size_t>(tv * kWidth + tu)];
            }
            ASSERT_EQ(out[static_cast<size_t>(x)], expected) << c.what << ", pixel " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, PixelBlendingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Avx2WhereThereIsOne") : std::string("Sse2");
                         });

}  // namespace
