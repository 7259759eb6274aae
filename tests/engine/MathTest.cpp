/*
 * Checks quaternion conversions and rotations within float tolerances. Angles are in degrees,
 * positive turns about z go from x towards y, and -10 about z reads back as 350.
 */
#include <gtest/gtest.h>

#include "engine/Math.h"

using namespace engine;

namespace {

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {0, 0, 350}, {30, 0, 0}, {0, 60, 0}, {10, 20, 30}, {33, 153, 0}};
    for (Vector3 e : cases) {
        // The triples are rebuilt as quaternions rather than compared with each other, since
        // different Euler angles can describe one rotation.
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        const Quaternion a = Quaternion::Euler(e);
        const Quaternion b = Quaternion::Euler(back);
        // The same rotation (q and -q are the same turn).
        const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(Quaternion::Euler(0, 0, -10).eulerAngles().z, 350.0f, 1e-3f);
}

TEST(QuaternionTest, TheDiagonalTurnCarriesXOntoYAndYOntoZ) {
    const Quaternion q = Quaternion::AngleAxis(120, {1, 1, 1});
    const Vector3 x = q * Vector3{1, 0, 0};
    const Vector3 y = q * Vector3{0, 1, 0};
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
    EXPECT_NEAR(y.z, 1.0f, 1e-5f);
}

TEST(QuaternionTest, PositiveAnglesAboutZTurnXTowardsY) {
    const Vector3 v = Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0};
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
}

}  // namespace
