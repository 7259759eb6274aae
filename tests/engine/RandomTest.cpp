// The random source draws the same numbers from a seed in every build, every value of a range as
// often as the others, and keeps to its ranges at their ends.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/Random.h"

namespace {

TEST(Random, ASeedDrawsThePinnedNumbers) {
    // The numbers a run's seed gives; a build whose numbers differ cannot replay other builds' runs.
    engine::Random r(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.Range(0, 100));
    std::vector<uint32_t> floats;
    for (int i = 0; i < 4; ++i) floats.push_back(std::bit_cast<uint32_t>(r.Range(-2.5f, 7.0f)));
    const int wide = r.Range(INT_MIN, INT_MAX);
    EXPECT_EQ(ints, (std::vector<int>{75, 63, 75, 13, 90, 9, 57, 37}));
    EXPECT_EQ(floats, (std::vector<uint32_t>{0x3dd07ea0u, 0x3f9a91c4u, 0xc01878a6u, 0x401e69bau}));
    EXPECT_EQ(wide, 795734116);
}

TEST(Random, RangesKeepTheirEnds) {
    engine::Random r(7);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(r.Below(0), 0u);
    EXPECT_EQ(r.Below(1), 0u);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 100000; ++i) {
        const int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        const int w = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(w, INT_MAX);
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawLow |= v == -3;
        sawHigh |= v == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(Random, EveryValueIsAsLikely) {
    // A range that does not divide 2^32 evenly is where a plain modulo would favour the low values:
    // with n = 3 * 2^30, the values below 2^30 would come twice as often.
    engine::Random r(11);
    constexpr uint32_t n = 3u << 30;
    constexpr int kDraws = 300000;
    int low = 0;
    for (int i = 0; i < kDraws; ++i) low += r.Below(n) < (1u << 30);
    EXPECT_NEAR(low, kDraws / 3, 1500);  // a third, within about six standard deviations
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[r.Below(6)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 600);
}

}  // namespace
