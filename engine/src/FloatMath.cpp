#include "engine/FloatMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Only +, -, *, /, sqrt, comparisons, conversions and sign copies below: each is exact or correctly
// rounded by IEEE 754 on every target, and nothing here may be contracted into a fused
// multiply-add (the engine is built with -ffp-contract=off). Library calls would defeat the point.

namespace engine::fmath {
namespace {

// std::bit_cast, which the browser build's C++ library lacks.
template <class To, class From>
To BitCast(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts: the first two have 28 significant bits, so k times either is exact for any
// k below 2^25.
constexpr double kHalfPi1 = 0x1.921fb54000000p+0;
constexpr double kHalfPi2 = 0x1.10b4612000000p-30;
constexpr double kHalfPi3 = -0x1.676733ae8fe48p-60;

// The bits of 2/pi after the binary point, 32 to a word: enough for the largest float.
constexpr uint32_t kTwoOverPiBits[] = {0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0,
                                       0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561};

/// x = r + quadrant * pi/2 with |r| at most a hair over pi/4.
struct Reduced {
    double r;
    unsigned quadrant;
};

Reduced Reduce(float xf) {
    const double x = xf;
    if ((x < 0 ? -x : x) < 0x1p25) {
        // The nearest whole number of quarter turns (adding and taking away 1.5 * 2^52 rounds to a
        // whole number, ties to even); 0 up to pi/4, where r is x itself.
        const double k = (x * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
        // x - k*c1 and then - k*c2 are exact; only the last, small correction rounds.
        const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
        return {r, static_cast<unsigned>(static_cast<int64_t>(k)) & 3u};
    }
    // Larger: x = m * 2^e exactly (m has 24 bits, e >= 2). Of x * 2/pi only the value modulo 4
    // matters, so only the bits of 2/pi from 2^-(e-1) on are needed: 96 of them, times m, modulo
    // 2^96, is x * 2/pi modulo 4 with 94 bits after the point, off by less than 2^-70.
    const uint32_t u = BitCast<uint32_t>(xf);
    const uint64_t m = (u & 0x7fffffu) | 0x800000u;
    const int e = static_cast<int>((u >> 23) & 0xffu) - 150;
    const int first = e - 2;  // the 0-based index of bit 2^-(e-1)
    const int word = first / 32, shift = first % 32;
    uint64_t w[3];
    for (int j = 0; j < 3; ++j) {
        const uint32_t hi = kTwoOverPiBits[word + j];
        const uint32_t lo = kTwoOverPiBits[word + j + 1];
        w[j] = shift == 0 ? hi : static_cast<uint32_t>((hi << shift) | (lo >> (32 - shift)));
    }
    const uint64_t p2 = m * w[2];
    const uint64_t p1 = m * w[1] + (p2 >> 32);
    const uint32_t p0 = static_cast<uint32_t>(m * w[0] + (p1 >> 32));
    const uint64_t low = (p1 << 32) | (p2 & 0xffffffffu);
    // Two bits of quadrant, then the fraction's first 64 bits; read as signed, the fraction is
    // already rounded to the nearest quadrant (a half or more counts as the next one, less one).
    const uint64_t fraction = (static_cast<uint64_t>(p0 & 0x3fffffffu) << 34) | (low >> 30);
    unsigned quadrant = (p0 >> 30) + static_cast<unsigned>(fraction >> 63);
    double r = static_cast<double>(static_cast<int64_t>(fraction)) * 0x1p-64 * kHalfPi;
    if (xf < 0) {
        r = -r;
        quadrant = 0u - quadrant;
    }
    return {r, quadrant & 3u};
}

// Taylor series, far more exact than a float needs on |r| <= pi/4: the first term left out is
// below 2^-45 of the result.
double SinPoly(double r) {
    const double z = r * r;
    const double p = -1.0 / 6.0 +
                     z * (1.0 / 120.0 +
                          z * (-1.0 / 5040.0 +
                               z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)))));
    return r + r * z * p;
}

double CosPoly(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 2.0 +
        z * (1.0 / 24.0 +
             z * (-1.0 / 720.0 +
                  z * (1.0 / 40320.0 +
                       z * (-1.0 / 3628800.0 + z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0))))));
    return 1.0 + z * p;
}

bool IsNaN(double x) { return x != x; }
bool IsInf(double x) { return x - x != 0 && !IsNaN(x); }
double CopySign(double magnitude, double sign) {
    const double m = magnitude < 0 ? -magnitude : magnitude;
    return BitCast<uint64_t>(sign) >> 63 ? -m : m;
}

// atan(i/8), i = 0..8.
constexpr double kAtanEighths[] = {0.0,
                                   0x1.fd5ba9aac2f6ep-4,
                                   0x1.f5b75f92c80ddp-3,
                                   0x1.6f61941e4def1p-2,
                                   0x1.dac670561bb4fp-2,
                                   0x1.1e00babdefeb4p-1,
                                   0x1.4978fa3269ee1p-1,
                                   0x1.700a7c5784634p-1,
                                   0x1.921fb54442d18p-1};

/// atan(a) for 0 <= a <= 1: atan(c) + atan((a - c) / (1 + a*c)) with c the nearest eighth, so the
/// series runs on |t| <= 1/16 and its first term left out is below 2^-68 of the result.
double AtanUnit(double a) {
    const int i = static_cast<int>(a * 8.0 + 0.5);
    const double c = i / 8.0;
    const double t = (a - c) / (1.0 + a * c);
    const double z = t * t;
    const double p =
        -1.0 / 3.0 +
        z * (1.0 / 5.0 +
             z * (-1.0 / 7.0 + z * (1.0 / 9.0 + z * (-1.0 / 11.0 + z * (1.0 / 13.0 + z * (-1.0 / 15.0))))));
    return kAtanEighths[i] + (t + t * z * p);
}

/// sin and cos of x from those of r: the quarter turns swap them and flip their signs. Chosen
/// without branches, which the quadrant of an angle in play would mispredict.
void Turn(const Reduced& d, double& s, double& c) {
    const double sr = SinPoly(d.r), cr = CosPoly(d.r);
    const bool odd = d.quadrant & 1u;
    const double a = odd ? cr : sr, b = odd ? sr : cr;
    s = (d.quadrant & 2u) ? -a : a;
    c = ((d.quadrant + 1u) & 2u) ? -b : b;
}

}  // namespace

float Sin(float x) {
    float s, c;
    SinCos(x, s, c);
    return s;
}

float Cos(float x) {
    float s, c;
    SinCos(x, s, c);
    return c;
}

void SinCos(float x, float& s, float& c) {
    if (x - x != 0.0f) {  // NaN for NaN and the infinities
        s = c = x - x;
        return;
    }
    if ((x < 0 ? -x : x) < 0x1p-12f) {  // sin x rounds to x (and keeps -0), cos x to 1
        s = x;
        c = 1.0f;
        return;
    }
    double sd, cd;
    Turn(Reduce(x), sd, cd);
    s = static_cast<float>(sd);
    c = static_cast<float>(cd);
}

double Atan2(double y, double x) {
    if (IsNaN(x) || IsNaN(y)) return x + y;
    const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const bool left = BitCast<uint64_t>(x) >> 63;  // x < 0, or x is -0
    double r;
    if (ay == 0) {
        r = left ? kPi : 0.0;
    } else if (ax == 0) {
        r = kHalfPi;
    } else if (IsInf(ax)) {
        r = IsInf(ay) ? (left ? 3.0 * kQuarterPi : kQuarterPi) : (left ? kPi : 0.0);
    } else if (IsInf(ay)) {
        r = kHalfPi;
    } else {
        r = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
        if (left) r = kPi - r;
    }
    return CopySign(r, y);
}

float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }

double Asin(double x) {
    if (!(x >= -1.0 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

}  // namespace engine::fmath

extern "C" {
float twinfall_sinf(float x) { return engine::fmath::Sin(x); }
float twinfall_cosf(float x) { return engine::fmath::Cos(x); }
void twinfall_sincosf(float x, float* s, float* c) { engine::fmath::SinCos(x, *s, *c); }
float twinfall_atan2f(float y, float x) { return engine::fmath::Atan2(y, x); }
}
