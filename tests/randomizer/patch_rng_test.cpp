// The randomizer's draws: the float construction, the unbiased integer range
// and the chance, measured over many words of a seeded generator.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "randomizer/patch_rng.h"

namespace varek {
namespace {

// Checks PatchRng's draws statistically on fixed seeds. Uniform floats must land on a 2^-23 grid
// inside [lo, hi), integer_inclusive and below must spread evenly over their ranges, chance must
// hit its probability, and from_system must seed two generators differently.
TEST(PatchRng, UniformIsAMultipleOfTwoToTheMinus23InsideTheHalfOpenRange) {
    PatchRng rng(3);
    float lowest = 1.f, highest = 0.f;
    double sum = 0.0;
    constexpr int DRAWS = 100000;
    for (int i = 0; i < DRAWS; ++i) {
        const float unit = rng.uniform(0.f, 1.f);
        ASSERT_GE(unit, 0.f);
        ASSERT_LT(unit, 1.f);
        // Scaling by 2^23 must give a whole number, so every unit draw is k/2^23 for some integer
        // k.
        const float steps = unit * 8388608.f;
        ASSERT_EQ(steps, std::floor(steps)) << unit;
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
        sum += unit;
    }
    EXPECT_LT(lowest, 1e-3f);
    EXPECT_GT(highest, 0.999f);
    // The mean of 100000 uniform draws has a standard deviation near 0.0009, so 0.005 leaves wide
    // room.
    EXPECT_NEAR(sum / DRAWS, 0.5, 0.005);

    for (int i = 0; i < 10000; ++i) {
        const float v = rng.uniform(-400.f, 400.f);
        ASSERT_GE(v, -400.f);
        ASSERT_LT(v, 400.f);
    }
    EXPECT_EQ(rng.uniform(2.f, 2.f), 2.f);  // an empty range gives its start
}

TEST(PatchRng, IntegerRangesAreEvenAndIncludeTheirEnds) {
    PatchRng rng(11);
    std::array<int, 13> counts{};
    constexpr int DRAWS = 130000;
    for (int i = 0; i < DRAWS; ++i) {
        const int note = rng.integer_inclusive(25, 37);
        ASSERT_GE(note, 25);
        ASSERT_LE(note, 37);
        ++counts[note - 25];
    }
    // Each of the 13 values expects 10000 hits and may stray by 1000.
    for (int count : counts) EXPECT_NEAR(count, DRAWS / 13, DRAWS / 130);

    std::array<int, 3> thirds{};
    for (int i = 0; i < 30000; ++i) ++thirds[rng.below(3)];
    for (int count : thirds) EXPECT_NEAR(count, 10000, 300);
    EXPECT_EQ(rng.below(1), 0u);
    // A one-value range and an empty range both give 0.
    EXPECT_EQ(rng.below(0), 0u);
}

TEST(PatchRng, ChanceHoldsItsProbability) {
    PatchRng rng(17);
    int hits = 0;
    for (int i = 0; i < 100000; ++i) hits += rng.chance(0.35) ? 1 : 0;
    // At p = 0.35 the hit count has a standard deviation of about 151, so 600 is roughly four
    // deviations.
    EXPECT_NEAR(hits, 35000, 600);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FALSE(rng.chance(0.0));
        ASSERT_TRUE(rng.chance(1.0));
    }
}

TEST(PatchRng, SystemSeededGeneratorsDiffer) {
    PatchRng a = PatchRng::from_system();
    PatchRng b = PatchRng::from_system();
    // Only one word from each generator is compared; equal first words fail the test.
    EXPECT_NE(a.next_u64(), b.next_u64());
}

}  // namespace
}  // namespace varek
