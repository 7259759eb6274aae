// The simulation's own sine, cosine and arc tangents: within half a unit in the last place of the
// true value (a double computation stands in for it) over a large sample, at most a unit from the C
// library's own float functions, right at the special values, the same bits as pinned here, and
// the ones the physics library calls.

#include <box2d/box2d.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/FloatMath.h"
#include "engine/Math.h"

namespace {

using engine::fmath::Atan2;
using engine::fmath::Cos;
using engine::fmath::Sin;
using engine::fmath::SinCos;

// The program's sinf, cosf, sincosf and atan2f are the engine's: the C library's are looked up
// past the program.
template <class F>
F* CLibrary(const char* name) {
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
}

double Ulp(double v) {
    const float f = static_cast<float>(std::fabs(v));
    if (f == 0.0f || !std::isfinite(f)) return std::ldexp(1.0, -149);
    int e = 0;
    std::frexp(f, &e);
    return std::ldexp(1.0, std::max(e - 24, -149));
}

double UlpsFrom(float got, double reference) { return std::fabs(static_cast<double>(got) - reference) / Ulp(reference); }

/// Floats of every kind: any bit pattern, and the ranges a game turns through.
float SampleAngle(std::mt19937_64& g, int i) {
    switch (i % 4) {
        case 0: {
            float x = std::bit_cast<float>(static_cast<uint32_t>(g()));
            return std::isfinite(x) ? x : 1.0f;
        }
        case 1: return std::uniform_real_distribution<float>(-7.0f, 7.0f)(g);
        case 2: return std::uniform_real_distribution<float>(-1e5f, 1e5f)(g);
        default: return std::uniform_real_distribution<float>(-0.01f, 0.01f)(g);
    }
}

TEST(FloatMath, SineAndCosineAreWithinHalfAnUlpAndAUlpOfTheCLibrary) {
    auto* libSin = CLibrary<float(float)>("sinf");
    auto* libCos = CLibrary<float(float)>("cosf");
    ASSERT_NE(libSin, nullptr);
    ASSERT_NE(libCos, nullptr);
    std::mt19937_64 g(1);
    double worstSin = 0, worstCos = 0, worstLib = 0;
    int differ = 0;
    constexpr int kSamples = 2'000'000;
    for (int i = 0; i < kSamples; ++i) {
        const float x = SampleAngle(g, i);
        float s = 0, c = 0;
        SinCos(x, s, c);
        ASSERT_EQ(std::bit_cast<uint32_t>(s), std::bit_cast<uint32_t>(Sin(x))) << "x = " << x;
        ASSERT_EQ(std::bit_cast<uint32_t>(c), std::bit_cast<uint32_t>(Cos(x))) << "x = " << x;
        worstSin = std::max(worstSin, UlpsFrom(s, std::sin(static_cast<double>(x))));
        worstCos = std::max(worstCos, UlpsFrom(c, std::cos(static_cast<double>(x))));
        const float ls = libSin(x), lc = libCos(x);
        worstLib = std::max({worstLib, UlpsFrom(s, ls), UlpsFrom(c, lc)});
        differ += (ls != s) + (lc != c);
    }
    std::printf("sin: %.4f ulp, cos: %.4f ulp at most; from the C library's: %.4f ulp at most, %d of %d differ\n",
                worstSin, worstCos, worstLib, differ, 2 * kSamples);
    EXPECT_LE(worstSin, 0.501);
    EXPECT_LE(worstCos, 0.501);
    EXPECT_LE(worstLib, 1.0);
}

TEST(FloatMath, ArcTangentIsWithinHalfAnUlpAndTwoOfTheCLibrary) {
    auto* libAtan2 = CLibrary<float(float, float)>("atan2f");
    ASSERT_NE(libAtan2, nullptr);
    std::mt19937_64 g(2);
    double worst = 0, worstLib = 0, worstDouble = 0;
    constexpr int kSamples = 2'000'000;
    for (int i = 0; i < kSamples; ++i) {
        float y = 0, x = 0;
        if (i % 2) {
            y = std::uniform_real_distribution<float>(-3.0f, 3.0f)(g);
            x = std::uniform_real_distribution<float>(-3.0f, 3.0f)(g);
        } else {
            y = std::bit_cast<float>(static_cast<uint32_t>(g()));
            x = std::bit_cast<float>(static_cast<uint32_t>(g()));
            if (std::isnan(x) || std::isnan(y)) continue;
        }
        const double reference = std::atan2(static_cast<double>(y), static_cast<double>(x));
        worst = std::max(worst, UlpsFrom(Atan2(y, x), reference));
        worstLib = std::max(worstLib, UlpsFrom(Atan2(y, x), libAtan2(y, x)));
        const double d = Atan2(static_cast<double>(y), static_cast<double>(x));
        if (reference != 0) worstDouble = std::max(worstDouble, std::fabs(d - reference) / std::fabs(reference));
    }
    std::printf("atan2: %.4f ulp at most; from the C library's: %.4f ulp at most; double: %.3g relative\n", worst,
                worstLib, worstDouble);
    EXPECT_LE(worst, 0.501);
    EXPECT_LE(worstLib, 2.0);
    EXPECT_LE(worstDouble, 1e-15);
}

TEST(FloatMath, SpecialValuesAreTheCLibrarysAndSignsOfZeroAreKept) {
    const float inf = INFINITY, nan = NAN;
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-40f, -1e-40f, 3.4e38f, -3.4e38f, inf, -inf, nan};
    for (float y : values) {
        // sin and cos against the double functions' own special results.
        const double s = std::sin(static_cast<double>(y)), c = std::cos(static_cast<double>(y));
        if (std::isnan(s)) {
            EXPECT_TRUE(std::isnan(Sin(y))) << y;
            EXPECT_TRUE(std::isnan(Cos(y))) << y;
        } else {
            EXPECT_EQ(std::bit_cast<uint32_t>(Sin(y)), std::bit_cast<uint32_t>(static_cast<float>(s))) << y;
            EXPECT_EQ(std::bit_cast<uint32_t>(Cos(y)), std::bit_cast<uint32_t>(static_cast<float>(c))) << y;
        }
        for (float x : values) {
            const double reference = std::atan2(static_cast<double>(y), static_cast<double>(x));
            const float got = Atan2(y, x);
            if (std::isnan(reference)) {
                EXPECT_TRUE(std::isnan(got)) << y << ", " << x;
            } else {
                EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(static_cast<float>(reference)))
                    << "atan2(" << y << ", " << x << ")";
            }
        }
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(engine::fmath::Asin(-0.0)), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(engine::fmath::Asin(1.0), std::asin(1.0));
    EXPECT_TRUE(std::isnan(engine::fmath::Asin(1.0000001)));
    EXPECT_NEAR(engine::fmath::Asin(0.3), std::asin(0.3), 1e-16);
}

TEST(FloatMath, GivesThePinnedBitsInEveryBuild) {
    // Each build of the game must compute these bits (the correctly rounded values): a replay
    // depends on every one of them.
    struct Case {
        float x;
        uint32_t sin, cos;
    } cases[] = {
        {0.5f, 0x3ef57744, 0x3f60a940},         {-2.0f, 0xbf68c7b7, 0xbed51133},
        {1.5707964f, 0x3f800000, 0xb33bbd2e},   {100.0f, 0xbf01a12e, 0x3f5cc0ee},
        {1e22f, 0xbf3becc4, 0x3f2dd6f7},        {3.0e38f, 0x3f5ff9c4, 0xbef7f57c},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<uint32_t>(Sin(c.x)), c.sin) << "sin " << c.x;
        EXPECT_EQ(std::bit_cast<uint32_t>(Cos(c.x)), c.cos) << "cos " << c.x;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(Atan2(0.3f, -0.7f)), 0x402f261bu);
    EXPECT_EQ(std::bit_cast<uint32_t>(Atan2(-5.0f, 2.0f)), 0xbf985b6cu);
}

TEST(FloatMath, ThePhysicsLibrarysOwnCallsAreTheEngines) {
    // Find an angle where the C library's sincosf rounds otherwise, then let the physics library
    // turn a box by it: its vertices must be the ones the engine's sine and cosine make.
    auto* libSinCos = CLibrary<void(float, float*, float*)>("sincosf");
    ASSERT_NE(libSinCos, nullptr);
    std::mt19937_64 g(3);
    float angle = 0, s = 0, c = 0;
    bool found = false;
    for (int i = 0; i < 10'000'000 && !found; ++i) {
        angle = std::uniform_real_distribution<float>(-3.0f, 3.0f)(g);
        float ls = 0, lc = 0;
        libSinCos(angle, &ls, &lc);
        SinCos(angle, s, c);
        // The box's vertex (1, -1) comes out otherwise.
        found = lc + ls != c + s || ls - lc != s - c;
    }
    ASSERT_TRUE(found) << "no angle tells the two apart";
    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f, b2Vec2(0.0f, 0.0f), angle);  // inside the physics library
    // Vertex (1, -1) turned by the angle.
    EXPECT_EQ(box.m_vertices[1].x, c * 1.0f - s * -1.0f) << "angle " << angle;
    EXPECT_EQ(box.m_vertices[1].y, s * 1.0f + c * -1.0f) << "angle " << angle;
    // The game's own calls too, the inline ones of the physics header among them.
    b2Rot rot(angle);
    EXPECT_EQ(rot.s, s);
    EXPECT_EQ(rot.c, c);
    EXPECT_EQ(std::sin(angle), s);
    EXPECT_EQ(std::cos(angle), c);
}

}  // namespace
