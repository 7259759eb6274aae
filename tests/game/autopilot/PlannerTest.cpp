// The planner on small made-up fields: a gate to hold through, walls at the edges to pass in
// mid-swing, the smallest gap between inputs, and a wall that cannot be passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "autopilot/FieldForecast.h"
#include "autopilot/PairMotion.h"
#include "autopilot/Planner.h"

namespace twinfalltest {
namespace {

using engine::Vector2;
using twinfall::FieldForecast;
using twinfall::PairMotion;
using twinfall::Plan;
using twinfall::PlanEdge;
using twinfall::Planner;
using twinfall::PlanStart;
using twinfall::PointerEdge;
using twinfall::Sighting;

constexpr float kSpeed = 7.0f;  // units per second, the start speed
constexpr float kPerStep = kSpeed * 0.02f;

class PlannerTest : public ::testing::Test {
protected:
    /// A block across [x0, x1] and `length` units long that first touches the figures' row at
    /// step `arrives`.
    Sighting Falling(Sighting::Kind kind, float x0, float x1, int arrives, float length) const {
        const float reach = figures.radius + figures.margin;
        const float bottom = figures.y + reach + kPerStep * (static_cast<float>(arrives) - 1.5f);
        Sighting s;
        s.kind = kind;
        s.outline = {{x0, bottom}, {x0, bottom + length}, {x1, bottom + length}, {x1, bottom}};
        s.vy = -kSpeed;
        return s;
    }
    /// The steps during which a sighting arriving at `arrives`, `length` long, is over the row.
    static std::pair<int, int> Passing(int arrives, float length) {
        return {arrives, arrives + static_cast<int>((length + 0.9f) / kPerStep)};
    }
    Plan Solve(const std::vector<Sighting>& sightings, int steps, Planner::Settings settings = {}) const {
        const FieldForecast forecast(sightings, figures, motion, steps);
        return Planner(motion, settings).Solve(forecast, rest);
    }
    static std::vector<int> InputSteps(const Plan& plan) {
        std::vector<int> steps;
        for (const PlanEdge& e : plan.edges) {
            if (e.input) steps.push_back(e.step);
        }
        return steps;
    }

    PairMotion motion;
    FieldForecast::Figures figures;
    PlanStart rest;  // at rest on its sides, nothing pressed
};

TEST_F(PlannerTest, NothingAheadNeedsNoInput) {
    const Plan plan = Solve({}, 200);
    EXPECT_TRUE(plan.safe);
    EXPECT_TRUE(plan.edges.empty());
    EXPECT_NEAR(plan.x.back(), 9.4f, 0.01f);
}

TEST_F(PlannerTest, AGateOfPlusOnTheLeftKeepsTheAngelOnTheLeftWhileItPasses) {
    // While the angel leads it rests on the right; plus on the left and minus on the right want it
    // on the left (clear of the minus area) and the demon on the right, for the gate's whole length.
    const std::vector<Sighting> gate = {Falling(Sighting::Kind::PlusArea, -0.02f, 4.98f, 120, 10.0f),
                                        Falling(Sighting::Kind::MinusArea, 5.0f, 10.0f, 120, 10.0f)};
    const Plan plan = Solve(gate, 320);
    ASSERT_TRUE(plan.safe);
    const float clear = 5.0f - figures.radius - figures.margin;
    const auto [from, to] = Passing(120, 10.0f);
    for (int k = from; k <= to; ++k) EXPECT_LE(plan.x[static_cast<size_t>(k)], clear) << "step " << k;
}

TEST_F(PlannerTest, WallsAtTheEdgesArePassedInMidSwing) {
    const std::vector<Sighting> walls = {Falling(Sighting::Kind::Wall, -0.02f, 1.6f, 100, 1.0f),
                                         Falling(Sighting::Kind::Wall, 8.4f, 10.0f, 100, 1.0f)};
    const Plan plan = Solve(walls, 200);
    ASSERT_TRUE(plan.safe);
    EXPECT_EQ(InputSteps(plan).size(), 1u) << "one tap";
    const auto [from, to] = Passing(100, 1.0f);
    for (int k = from; k <= to; ++k) {
        const float x = plan.x[static_cast<size_t>(k)];
        EXPECT_GT(x, 2.0f) << "step " << k;
        EXPECT_LT(x, 8.0f) << "step " << k;
    }
}

TEST_F(PlannerTest, InputsNeverComeCloserThanTheSmallestGap) {
    // Two pairs of edge walls 2.4 s apart: too far apart for one swing, so each gets a tap of its
    // own. The first can come early (the pair swings back through the middle as the walls pass) or
    // just before them; the second just before the later walls, or early so that its swing back
    // meets them. No two taps can be more than 194 steps apart.
    std::vector<Sighting> walls;
    for (int arrives : {80, 200}) {
        walls.push_back(Falling(Sighting::Kind::Wall, -0.02f, 1.6f, arrives, 0.5f));
        walls.push_back(Falling(Sighting::Kind::Wall, 8.4f, 10.0f, arrives, 0.5f));
    }
    Planner::Settings calm;
    const Plan plan = Solve(walls, 300, calm);
    ASSERT_TRUE(plan.safe);
    const std::vector<int> inputs = InputSteps(plan);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_GE(inputs[1] - inputs[0], calm.minGapSteps);

    // Inputs at least four seconds apart cannot pass both; the plan says where it fails and still
    // keeps the gap.
    Planner::Settings slow;
    slow.minGapSteps = 200;
    slow.gapLadder.clear();
    const Plan slower = Solve(walls, 300, slow);
    EXPECT_FALSE(slower.safe) << testing::PrintToString(InputSteps(slower));
    EXPECT_GE(slower.firstHit, 80);
    const std::vector<int> few = InputSteps(slower);
    for (size_t i = 1; i < few.size(); ++i) EXPECT_GE(few[i] - few[i - 1], 200);
}

TEST_F(PlannerTest, AWallAcrossTheWholeFieldIsReportedWhereItIsMet) {
    const Plan plan = Solve({Falling(Sighting::Kind::Wall, -1.0f, 11.0f, 90, 1.0f)}, 200);
    EXPECT_FALSE(plan.safe);
    EXPECT_EQ(plan.firstHit, 90);
}

TEST_F(PlannerTest, ARecoveryPeriodMakesContactsFree) {
    PlanStart recovering = rest;
    recovering.safeUntil = 150;
    const FieldForecast forecast({Falling(Sighting::Kind::Wall, -1.0f, 11.0f, 90, 1.0f)}, figures, motion, 200);
    const Plan plan = Planner(motion, Planner::Settings{}).Solve(forecast, recovering);
    EXPECT_TRUE(plan.safe);
    EXPECT_TRUE(plan.edges.empty());
}

}  // namespace
}  // namespace twinfalltest
