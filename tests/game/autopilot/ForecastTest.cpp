// What the autopilot reads off the field: where a figure of a given size would touch a block, and
// which positions of the leading figure cost a life for each pairing of figures and signs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/FieldForecast.h"
#include "autopilot/PairMotion.h"

namespace twinfalltest {
namespace {

using engine::Vector2;
using twinfall::FieldForecast;
using twinfall::PairMotion;
using twinfall::Sighting;
using twinfall::Span;

std::vector<Vector2> Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

TEST(DilatedSpan, IsWhereACircleOfTheRadiusTouchesTheOutline) {
    const std::vector<Vector2> square = Box(0, 0, 1, 1);
    const std::vector<Vector2> diamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const std::vector<Vector2> wedge = {{0, 0}, {0, 2}, {2, 2}};  // right angle at the top-left
    struct Case {
        const char* name;
        const std::vector<Vector2>* outline;
        float y, radius;
        bool touches;
        float lo, hi;
    };
    const Case cases[] = {
        {"through a square", &square, 0.5f, 0.5f, true, -0.5f, 1.5f},
        {"above a square, by its corners", &square, 1.3f, 0.5f, true, -0.4f, 1.4f},
        {"beyond reach", &square, 1.6f, 0.5f, false, 0, 0},
        {"a diamond's widest line", &diamond, 0.0f, 0.0f, true, -1.0f, 1.0f},
        {"a diamond's slanted sides", &diamond, 0.5f, 0.0f, true, -0.5f, 0.5f},
        {"near a diamond's point, grown along its sides", &diamond, 1.2f, 0.3f, true, -0.2243f, 0.2243f},
        {"a wedge, narrow at its lower end", &wedge, 0.5f, 0.0f, true, 0.0f, 0.5f},
        {"a wedge, wide at its upper end", &wedge, 1.9f, 0.0f, true, 0.0f, 1.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Span span;
        ASSERT_EQ(FieldForecast::DilatedSpan(*c.outline, c.y, c.radius, span), c.touches);
        if (!c.touches) continue;
        EXPECT_NEAR(span.lo, c.lo, 2e-3f);
        EXPECT_NEAR(span.hi, c.hi, 2e-3f);
    }
}

TEST(FieldForecast, EachSignIsDeadlyToTheFigureOfTheOtherSignWhereverItLeads) {
    // A still block over the figures' row, on the left half of the field. The leading figure at 0.6
    // is at the left (held across if the angel leads); at 9.4 the other figure is at the left.
    const PairMotion motion;
    FieldForecast::Figures figures;
    figures.margin = 0.0f;
    struct Case {
        Sighting::Kind kind;
        const char* name;
        // Deadly with the leading figure at 0.6 and at 9.4, with the angel leading / the demon leading.
        bool angelLeadsLeft, angelLeadsRight, demonLeadsLeft, demonLeadsRight;
    };
    const Case cases[] = {
        {Sighting::Kind::Wall, "a wall is deadly to both", true, true, true, true},
        {Sighting::Kind::PlusArea, "a plus area is deadly to the demon", false, true, true, false},
        {Sighting::Kind::MinusArea, "a minus area is deadly to the angel", true, false, false, true},
        {Sighting::Kind::Swap, "a colour change is no danger", false, false, false, false},
        {Sighting::Kind::Gem, "nor a gem", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sighting s;
        s.kind = c.kind;
        s.outline = Box(-0.02f, 3.0f, 4.98f, 4.0f);
        const FieldForecast forecast({s}, figures, motion, 3);
        EXPECT_EQ(forecast.Deadly(1, 0, 0.6f), c.angelLeadsLeft);
        EXPECT_EQ(forecast.Deadly(1, 0, 9.4f), c.angelLeadsRight);
        EXPECT_EQ(forecast.Deadly(1, 1, 0.6f), c.demonLeadsLeft);
        EXPECT_EQ(forecast.Deadly(1, 1, 9.4f), c.demonLeadsRight);
        // With the leading figure at 7.0 the other is at 3.0, inside the block: deadly in one pairing
        // or the other for every deadly kind.
        EXPECT_EQ(forecast.Deadly(1, 0, 7.0f) || forecast.Deadly(1, 1, 7.0f), c.kind == Sighting::Kind::Wall ||
                                                                                  c.kind == Sighting::Kind::PlusArea ||
                                                                                  c.kind == Sighting::Kind::MinusArea);
        const bool trigger = c.kind == Sighting::Kind::Swap || c.kind == Sighting::Kind::Gem;
        EXPECT_EQ(forecast.TriggersAt(1).empty(), !trigger);
    }
}

TEST(FieldForecast, ManyWallsOnARowAreDeadlyJustWhereOneOfThemIs) {
    // Still walls across the figures' row, given in no order: overlapping, touching once grown by
    // the figures' reach, one inside another, and apart. Wherever the leading figure or the other
    // one (mirrored about the middle) would touch one of them is deadly, at every step and in both
    // pairings; everywhere else is not.
    const PairMotion motion;
    FieldForecast::Figures figures;
    figures.margin = 0.0f;
    const float reach = figures.radius;
    const float walls[][2] = {{6.0f, 6.5f}, {1.0f, 1.5f}, {1.6f, 2.0f}, {3.0f, 3.2f}, {1.2f, 1.3f}, {7.9f, 8.0f}};
    std::vector<Sighting> sightings;
    for (const auto& w : walls) {
        Sighting s;
        s.kind = Sighting::Kind::Wall;
        s.outline = Box(w[0], figures.y - 2.0f, w[1], figures.y + 2.0f);
        sightings.push_back(s);
    }
    const FieldForecast forecast(sightings, figures, motion, 3);
    const float mirror = motion.tuning().xMin + motion.tuning().xMax;
    const auto touches = [&](float x) {
        for (const auto& w : walls) {
            if (x >= w[0] - reach && x <= w[1] + reach) return true;
        }
        return false;
    };
    int deadly = 0;
    for (int i = 0; i < 1000; ++i) {
        // Between the hundredths, where no span ends.
        const float x = 0.005f + 0.01f * static_cast<float>(i);
        const bool expected = touches(x) || touches(mirror - x);
        deadly += expected;
        for (int step = 1; step <= 3; ++step) {
            for (int parity = 0; parity < 2; ++parity) {
                ASSERT_EQ(forecast.Deadly(step, parity, x), expected) << "x " << x << " step " << step << " parity " << parity;
            }
        }
    }
    EXPECT_GT(deadly, 100);
    EXPECT_LT(deadly, 900);
}

TEST(FieldForecast, AFallingBlockMeetsTheRowWhenItsLowerEdgeReachesTheFigures) {
    // A wall 2.05 units above the figures' reach, one unit tall, falling 10 units a second: 0.2 units
    // a step. Step k sees it where the step before left it, moved by 0.2 (k - 1): it first touches
    // once 0.2 (k - 1) >= 2.05, at step 12, and last while 0.2 (k - 1) <= 2.05 + 1 + 2 x 0.41, at
    // step 20.
    const PairMotion motion;
    FieldForecast::Figures figures;
    figures.margin = 0.0f;
    Sighting wall;
    wall.kind = Sighting::Kind::Wall;
    const float bottom = figures.y + figures.radius + 2.05f;
    wall.outline = Box(4.0f, bottom, 6.0f, bottom + 1.0f);
    wall.vy = -10.0f;
    const FieldForecast forecast({wall}, figures, motion, 40);
    std::vector<int> touched;
    for (int k = 1; k <= 40; ++k) {
        if (forecast.Deadly(k, 0, 5.0f)) touched.push_back(k);
    }
    ASSERT_FALSE(touched.empty());
    EXPECT_EQ(touched.front(), 12);
    EXPECT_EQ(touched.back(), 20);
    EXPECT_EQ(touched.size(), 9u) << "on every step between";
    EXPECT_FALSE(forecast.Deadly(15, 0, 9.4f)) << "the resting figures are clear of a wall in the middle";
}

}  // namespace
}  // namespace twinfalltest
