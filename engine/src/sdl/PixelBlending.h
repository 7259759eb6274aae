#pragma once
// The arithmetic of SDL's blended fill and blended copy onto 32-bit XRGB pixels, for writing
// into the software renderer's picture directly: the same pixels SDL makes, several pixels at a
// time (SSE2 four, AVX2 eight, chosen when the game runs).

#include <cstdint>

namespace engine {

/// `width` pixels of XRGB blended towards a premultiplied colour: each channel times `keep` / 255
/// rounded down, plus the colour's. One at a time, red and blue go together in one word, 16 bits
/// each (255 x 255 fits), and x / 255 rounded down is (x + 1 + x / 256) / 256 for such x; several
/// at a time, each channel is one 16-bit multiply (see RowScale).
void BlendRow(uint32_t* row, int width, uint32_t keep, uint32_t redBlue, uint32_t green);

/// `width` ARGB pixels blended over XRGB ones as SDL's blit does it on this processor: clear
/// pixels leave the picture, opaque ones replace it, and each channel of the others becomes
/// (source x alpha) / 256 + (picture x (255 - alpha)) / 256, each part rounded down.
void BlendPixels(const uint32_t* from, uint32_t* to, int width);

/// Pixels x0..x1 (exclusive) of a row of `out` sampled from a texture `width` x `height`: pixel
/// x shows the texel at (u0 + du x, v0 + dv x), each product and sum rounded as a float and each
/// coordinate cut towards zero and held inside the texture. Eight at a time with AVX2.
void SampleRow(const uint32_t* texels, int width, int height, float u0, float du, float v0, float dv, int x0, int x1,
               uint32_t* out);

/// Whether the AVX2 loops may be taken where the processor has them (true by default); tests
/// turn them off to check that the SSE2 loops and the one-at-a-time ones give the same pixels.
void AllowAvx2(bool allowed);

}  // namespace engine
