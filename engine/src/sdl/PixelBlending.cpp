/*
 * Blends and samples rows of 32-bit pixels, using wide vector loops where the build and the
 * processor allow them and plain loops for the rest. In BlendRow and SampleRow the wider loop
 * reports how far it got and the narrower ones carry on from there; BlendPixels hands the whole
 * row to AVX2 or does it with SSE2 and a plain loop. The paths must round alike, because one row
 * may be split between them and a difference would show as a seam. A change to the arithmetic in
 * one therefore has to be made in the others.
 */
#include "PixelBlending.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The AVX2 functions below carry their own target attribute, which GCC and Clang accept, so the
// rest of the file can be built for processors without AVX2. They may be called only after UseAvx2
// says yes.
#define TWINFALL_AVX2_BLEND 1
#include <immintrin.h>
#endif

#include <algorithm>

namespace engine {

namespace {
#if defined(__SSE2__) || defined(TWINFALL_AVX2_BLEND)
/// x * keep / 255 rounded down, for every byte x and 1 <= keep <= 254, is the high half of
/// x * (keep * 257 + 1): one 16-bit multiply where the division would take four steps.
uint16_t RowScale(uint32_t keep) { return static_cast<uint16_t>(keep * 257 + 1); }
#endif
#if defined(TWINFALL_AVX2_BLEND)
/// The processor runs AVX2: the blending loops take eight pixels at a time instead of four.
bool HasAvx2() {
    // The processor is asked once; later calls read the stored answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
// A plain bool without synchronisation, so it is to be changed only while no other thread is
// blending or sampling.
bool avx2Allowed = true;
bool UseAvx2() { return avx2Allowed && HasAvx2(); }

/// BlendRow's arithmetic on eight pixels at a time, `scale` being RowScale(keep); returns the
/// pixels done.
__attribute__((target("avx2"))) int BlendRowAvx2(uint32_t* row, int width, uint16_t scale, uint32_t redBlue,
                                                  uint32_t green) {
    // From keep = 128 upwards the scale no longer fits a positive short (128 gives 32897). The
    // cast keeps the bits, and the unsigned multiply below reads them back as intended.
    const auto m = static_cast<short>(scale);
    const auto r = static_cast<short>(redBlue >> 16), g = static_cast<short>(green),
               b = static_cast<short>(redBlue & 0xFF);
    // The arguments run from the highest lane down, so in each pixel the 0 meets the top byte,
    // followed by red, green and blue. Zero here and in add16 leaves the top byte 0.
    const __m256i scale16 = _mm256_set_epi16(0, m, m, m, 0, m, m, m, 0, m, m, m, 0, m, m, m);
    const __m256i add16 = _mm256_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b);
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + x);
        const __m256i px = _mm256_loadu_si256(at);
        // Bytes are widened to 16 bits and the high half of the product is the quotient: 200 kept
        // at 128 is 200 * 32897 / 65536 = 100, as is 200 * 128 / 255 rounded down.
        const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(px, zero), scale16), add16);
        const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(px, zero), scale16), add16);
        // Unpacking and packing both work within each 128-bit half, so the pixels return to their
        // own places without a permute.
        _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
    }
    return x;
}

/// Source channels times their weight plus the picture's times what is kept, each over 256.
/// Inlined: as a call, its vectors would go through memory for every eight pixels.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendChannelsAvx2(__m256i sc, __m256i dc, __m256i a) {
    // `a` holds the pixel's alpha in all four of its channels. The two masks keep it as the weight
    // for red, green and blue and put 255 in its place for the top channel.
    const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i opaque = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i weight = _mm256_or_si256(_mm256_and_si256(a, colour), opaque);
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    // The low 16 bits hold each whole product, as 255 * 255 is 65025. Shifting before adding
    // rounds each part down on its own: 200 over 100 at alpha 128 is 100 + 49 = 149.
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sc, weight), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(dc, keep), 8));
}

/// BlendPixels' arithmetic on eight pixels `s` over `d` (inlined, as above).
__attribute__((target("avx2"), always_inline)) inline __m256i BlendEightAvx2(__m256i s, __m256i d, __m256i alpha,
                                                                             __m256i clear, __m256i solid) {
    const __m256i zero = _mm256_setzero_si256();
    // Copies the alpha into both 16-bit halves of its pixel; unpacking `twice` with itself then
    // gives four equal channels per pixel, lined up with the widened colours.
    const __m256i twice = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i lo = BlendChannelsAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                         _mm256_unpacklo_epi32(twice, twice));
    const __m256i hi = BlendChannelsAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                         _mm256_unpackhi_epi32(twice, twice));
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    // Each pixel takes exactly one of three results: the picture where clear, the source where
    // solid, the mix elsewhere. The mix alone would not do, as even a solid white pixel would come
    // out as 254.
    const __m256i kept = _mm256_and_si256(clear, d), copied = _mm256_and_si256(solid, s);
    const __m256i blended = _mm256_andnot_si256(_mm256_or_si256(clear, solid), mixed);
    return _mm256_or_si256(_mm256_or_si256(kept, copied), blended);
}

/// BlendPixels' arithmetic on eight pixels at a time, and on the last few through a mask (the
/// small parts of stars and sparks are mostly such ends).
__attribute__((target("avx2"))) void BlendPixelsAvx2(const uint32_t* from, uint32_t* to, int width) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero), solid = _mm256_cmpeq_epi32(alpha, full);
        // One bit for each of the 32 bytes, so -1 means that all eight pixels are clear, or all
        // solid. Such blocks need no arithmetic, and clear ones not even a read of the picture.
        const int clearMask = _mm256_movemask_epi8(clear), solidMask = _mm256_movemask_epi8(solid);
        if (clearMask == -1) continue;
        auto* at = reinterpret_cast<__m256i*>(to + x);
        if (solidMask == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        _mm256_storeu_si256(at, BlendEightAvx2(s, _mm256_loadu_si256(at), alpha, clear, solid));
    }
    if (x == width) return;
    // Lanes past the end read as clear pixels and are not written.
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    auto* at = reinterpret_cast<int*>(to + x);
    // For a width of 13 this handles the last five pixels, and rows shorter than eight come
    // straight here. A masked load does not fault on lanes that are off, so the row needs no
    // padding after its end.
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(from + x), lanes);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero), solid = _mm256_cmpeq_epi32(alpha, full);
    _mm256_maskstore_epi32(at, lanes, BlendEightAvx2(s, _mm256_maskload_epi32(at, lanes), alpha, clear, solid));
}

/// SampleRow's arithmetic on eight pixels at a time; returns the first pixel not done.
__attribute__((target("avx2"))) int SampleRowAvx2(const uint32_t* texels, int width, int height, float u0, float du,
                                                   float v0, float dv, int x0, int x1, uint32_t* out) {
    const __m256 u0s = _mm256_set1_ps(u0), dus = _mm256_set1_ps(du), v0s = _mm256_set1_ps(v0), dvs = _mm256_set1_ps(dv);
    const __m256i lastU = _mm256_set1_epi32(width - 1), lastV = _mm256_set1_epi32(height - 1);
    const __m256i zero = _mm256_setzero_si256(), across = _mm256_set1_epi32(width);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto* base = reinterpret_cast<const int*>(texels);
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        // Positions come from x itself and not from a running sum, so no error builds up and a
        // pixel gets the same texel wherever its block begins.
        const __m256 at = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), steps));
        // A product, then a sum: the scalar loop's two roundings, never one fused.
        const __m256i tu = _mm256_cvttps_epi32(_mm256_add_ps(u0s, _mm256_mul_ps(dus, at)));
        // Truncates towards zero like the scalar cast, so -0.5 becomes 0; the clamps after it hold
        // the rest inside the texture.
        const __m256i tv = _mm256_cvttps_epi32(_mm256_add_ps(v0s, _mm256_mul_ps(dvs, at)));
        const __m256i cu = _mm256_min_epi32(_mm256_max_epi32(tu, zero), lastU);
        const __m256i cv = _mm256_min_epi32(_mm256_max_epi32(tv, zero), lastV);
        // Texture rows lie directly after each other, `width` texels apart, and the index is a
        // signed 32-bit number, so width * height has to fit in one.
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(cv, across), cu);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_i32gather_epi32(base, index, 4));
    }
    return x;
}
#endif
}  // namespace

void SampleRow(const uint32_t* texels, int width, int height, float u0, float du, float v0, float dv, int x0, int x1,
               uint32_t* out) {
    int x = x0;
#if defined(TWINFALL_AVX2_BLEND)
    // From 3 to 20, the wide loop does pixels 3 to 18 and returns 19, leaving one for the loop
    // below.
    if (UseAvx2()) x = SampleRowAvx2(texels, width, height, u0, du, v0, dv, x0, x1, out);
#endif
    for (; x < x1; ++x) {
        const int tu = std::clamp(static_cast<int>(u0 + du * static_cast<float>(x)), 0, width - 1);
        const int tv = std::clamp(static_cast<int>(v0 + dv * static_cast<float>(x)), 0, height - 1);
        // `out` is indexed by x, not by x - x0: it points at pixel 0 of the row.
        out[x] = texels[tv * width + tu];
    }
}

void AllowAvx2(bool allowed) {
#if defined(TWINFALL_AVX2_BLEND)
    avx2Allowed = allowed;
#else
    (void)allowed;
#endif
}

void BlendRow(uint32_t* row, int width, uint32_t keep, uint32_t redBlue, uint32_t green) {
    int x = 0;
    // Nothing kept is the colour itself; all kept has no 16-bit scale (and leaves a clear fill's
    // pixels as they are): both go by the plain loop below.
#if defined(__SSE2__) || defined(TWINFALL_AVX2_BLEND)
    if (keep >= 1 && keep <= 254) {
        // The loops share x and take what the wider one left: with AVX2 and SSE2, a width of 15 is
        // done as 8, then 4, then 3 single pixels.
        const uint16_t scale = RowScale(keep);
#if defined(TWINFALL_AVX2_BLEND)
        if (UseAvx2()) x = BlendRowAvx2(row, width, scale, redBlue, green);
#endif
#if defined(__SSE2__)
        // Four pixels at a time, each channel in 16 bits; the fourth byte ends 0 as below.
        const auto m = static_cast<short>(scale);
        const auto r = static_cast<short>(redBlue >> 16), g = static_cast<short>(green),
                   b = static_cast<short>(redBlue & 0xFF);
        const __m128i scale16 = _mm_set_epi16(0, m, m, m, 0, m, m, m);
        const __m128i add16 = _mm_set_epi16(0, r, g, b, 0, r, g, b);
        const __m128i zero = _mm_setzero_si128();
        // The same step as in BlendRowAvx2: multiply, take the high half, add the colour.
        const auto channels = [&](__m128i v) { return _mm_add_epi16(_mm_mulhi_epu16(v, scale16), add16); };
        for (; x + 4 <= width; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i px = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_packus_epi16(channels(_mm_unpacklo_epi8(px, zero)), channels(_mm_unpackhi_epi8(px, zero))));
        }
#endif
    }
#endif
    for (; x < width; ++x) {
        const uint32_t d = row[x];
        uint32_t rb = (d & 0x00FF00FFu) * keep;
        // Divides both halves by 255 at once. For 200 * 128 = 25600 it is (25600 + 1 + 100) >> 8 =
        // 100. The largest sum, 65025 + 1 + 254, stays below 65536, so blue does not carry into
        // red; the last mask drops the red bits shifted down.
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t g = ((d >> 8) & 0xFFu) * keep;
        g = (g + 1 + (g >> 8)) >> 8;
        // Nothing is clamped here, while the vector loops saturate. The colour's channels must be
        // at most 255 - keep, as they are when premultiplied; a larger one would carry into its
        // neighbour.
        row[x] = (rb + redBlue) | ((g + green) << 8);
    }
}

void BlendPixels(const uint32_t* from, uint32_t* to, int width) {
    int x = 0;
#if defined(TWINFALL_AVX2_BLEND)
    if (UseAvx2()) {
        // Unlike BlendRowAvx2, this finishes the odd pixels at the end too, so nothing is left for
        // the loops below.
        BlendPixelsAvx2(from, to, width);
        return;
    }
#endif
#if defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i opaque = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i max16 = _mm_set1_epi16(255);
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero), solid = _mm_cmpeq_epi32(alpha, full);
        const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
        // Sixteen bytes here, so 0xFFFF stands for four pixels that are all clear, or below all
        // solid.
        if (clearMask == 0xFFFF) continue;
        auto* at = reinterpret_cast<__m128i*>(to + x);
        if (solidMask == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(at);
        const __m128i twice = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const auto blend = [&](__m128i sc, __m128i dc, __m128i a) {
            // Alpha weighs the three colours and 255 the top channel, as in BlendChannelsAvx2.
            const __m128i weight = _mm_or_si128(_mm_and_si128(a, colour), opaque);
            const __m128i keep = _mm_sub_epi16(max16, a);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sc, weight), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(dc, keep), 8));
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(twice, twice));
        const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(twice, twice));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        const __m128i kept = _mm_and_si128(clear, d), copied = _mm_and_si128(solid, s);
        const __m128i blended = _mm_andnot_si128(_mm_or_si128(clear, solid), mixed);
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(kept, copied), blended));
    }
#endif
    // Does the up to three pixels left by SSE2, or the whole row without it.
    for (; x < width; ++x) {
        const uint32_t s = from[x];
        const uint32_t alpha = s >> 24;
        if (alpha == 0) continue;
        if (alpha == 255) {
            to[x] = s;
            continue;
        }
        const uint32_t d = to[x], keep = 255 - alpha;
        const auto channel = [&](int shift, uint32_t weight) {
            // Shifting each product before the sum matches the vector loops: white at alpha 128
            // over white gives 127 + 126 = 253, not 255.
            const uint32_t c = ((((s >> shift) & 0xFFu) * weight) >> 8) + ((((d >> shift) & 0xFFu) * keep) >> 8);
            return std::min(c, 255u) << shift;
        };
        // The top channel is weighted by 255 instead of alpha, so alpha 128 over a top byte of 0
        // leaves 127 there.
        to[x] = channel(0, alpha) | channel(8, alpha) | channel(16, alpha) | channel(24, 255);
    }
}

}  // namespace engine
