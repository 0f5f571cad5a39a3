/*
 * Tests the snare wire resonator through its one process call on a left and a right block. An
 * impulse shows each side's loop period as its loudest later sample, the first samples show how
 * mix blends dry and wet, and unequal block lengths show how far processing reaches. Each case
 * builds a fresh wire and allocates its lines first.
 */
#include "dsp/snare_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/dsp_probe.h"

namespace varek {
namespace {

// Index of the loudest sample after the first one.
std::size_t strongest_echo(const std::vector<float>& x) {
    // Starting at 1 skips the impulse at index 0; the strict comparison keeps the earliest of
    // equal peaks.
    std::size_t best = 1;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    }
    return best;
}

TEST(SnareWire, LoopPeriodFollowsTheTuneWithinItsLimits) {
    struct Case {
        float rate, tune;
        double left_period, right_period;
    };
    // For example, 96 kHz at 50 Hz gives 96000 / 50 = 1920 on the left and 1920 x 1.007 = 1933.44
    // on the right, both under the 2,399 bound.
    const Case cases[] = {
        // 20 Hz is raised to 50 Hz: 48,000 / 50 = 960; the right side is 1.007 times longer.
        {48000.f, 20.f, 960.0, 966.72},
        {48000.f, 1000.f, 48.0, 48.336},
        // At high rates the line's 2,400 cells bound both sides to 2,399.
        {192000.f, 20.f, 2399.0, 2399.0},
        {176400.f, 50.f, 2399.0, 2399.0},
        {96000.f, 50.f, 1920.0, 1933.44},
    };
    for (const Case c : cases) {
        SnareWire wire(c.rate);
        wire.allocate_lines();
        std::vector<float> left(6000, 0.f), right(6000, 0.f);
        left[0] = right[0] = 1.f;
        wire.process(left, right, c.tune, 0.9f, 0.f, 1.f);
        EXPECT_NEAR(double(strongest_echo(left)), c.left_period, 1.0) << c.rate << " Hz, tune " << c.tune;
        EXPECT_NEAR(double(strongest_echo(right)), c.right_period, 1.0) << c.rate << " Hz, tune " << c.tune;
        EXPECT_TRUE(test::all_finite(left) && test::all_finite(right));
    }
}

TEST(SnareWire, MixBlendsDryAndResonator) {
    const auto noise = test::sine(3000.0, 48000.0, 256, 0.8f);
    struct Case {
        float mix;
        float first_sample_gain;  // the line is still empty: y = x
    };
    // Mix at or below 0.001 leaves the block as it was, 0.5 gives 0.75, and 5 acts like 1.
    for (const Case c :
         {Case{0.001f, 1.f}, Case{0.f, 1.f}, Case{1.f, 0.5f}, Case{5.f, 0.5f}, Case{0.5f, 0.75f}}) {
        SnareWire wire(48000.f);
        wire.allocate_lines();
        auto left = noise;
        auto right = noise;
        wire.process(left, right, 200.f, 0.5f, 0.3f, c.mix);
        EXPECT_FLOAT_EQ(left[1], c.first_sample_gain * noise[1]) << c.mix;
        if (c.mix <= 0.001f) {
            EXPECT_EQ(left, noise) << c.mix;
        }
        EXPECT_EQ(right[1], left[1]);
    }
}

TEST(SnareWire, ProcessesOnlyTheShorterBlock) {
    SnareWire wire(48000.f);
    wire.allocate_lines();
    std::vector<float> left(64, 1.f), right(32, 1.f);
    wire.process(left, right, 200.f, 0.5f, 0.3f, 1.f);
    // Sample 31, the last of the shorter block, is halved as at mix 1; sample 32 lies beyond it
    // and keeps its 1.
    EXPECT_EQ(left[31], 0.5f);
    EXPECT_EQ(left[32], 1.f);
}

}  // namespace
}  // namespace varek
