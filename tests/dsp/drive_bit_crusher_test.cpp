#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/bit_crusher.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek {
namespace {

constexpr std::size_t FRAMES = 4800;

std::vector<float> crush(float amount, float mix, float dither, const std::vector<float>& in) {
    BitCrusher c(0xDEADBEEFu, 0xCAFEBABEu);
    c.set_params(amount, mix, dither);
    return test::run_blocks(in, [&](float* s, std::size_t n) { c.process_block(s, n); });
}

bool is_level(float v) {
    for (float level : {-1.f, -0.5f, 0.f, 0.5f, 1.f}) {
        if (v == level) return true;
    }
    return false;
}

// Lengths of the runs of equal values.
std::vector<std::size_t> run_lengths(const std::vector<float>& x) {
    std::vector<std::size_t> runs{1};
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i] == x[i - 1]) {
            ++runs.back();
        } else {
            runs.push_back(1);
        }
    }
    return runs;
}

TEST(DriveBitCrusher, FullAmountGivesFiveLevelsHeldForFiftySamples) {
    test::SeededRandom rng(7);
    std::vector<float> in(FRAMES);
    for (float& s : in) s = rng.uniform(-1.f, 1.f);

    const auto out = crush(1.f, 1.f, 0.f, in);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), is_level));
    // The first input is taken on the 50th sample; from then on the value
    // can only change every 50 samples.
    for (std::size_t i = 0; i < 49; ++i) EXPECT_EQ(out[i], 0.f);
    for (std::size_t i = 49; i < out.size(); ++i) {
        if ((i - 49) % 50 != 0) {
            ASSERT_EQ(out[i], out[i - 1]) << i;
        }
    }
    const auto runs = run_lengths(out);
    EXPECT_GT(runs.size(), 40u);  // random input: most hold points change the level

    // Dither draws fresh noise every sample: still on the five levels, but
    // the value may change between hold points.
    const auto dithered = crush(1.f, 1.f, 1.f, in);
    EXPECT_TRUE(std::all_of(dithered.begin(), dithered.end(), is_level));
    bool changed_between_holds = false;
    for (std::size_t i = 50; i < dithered.size(); ++i) {
        if ((i - 49) % 50 != 0 && dithered[i] != dithered[i - 1]) changed_between_holds = true;
    }
    EXPECT_TRUE(changed_between_holds);
}

// Most amounts give a level count that is not a whole number; the grid
// still has a level at zero and is the same on both sides of it.
TEST(DriveBitCrusher, ZeroIsALevelAtEveryAmount) {
    test::SeededRandom rng(11);
    std::vector<float> in(FRAMES), negated(FRAMES);
    for (std::size_t i = 0; i < FRAMES; ++i) {
        in[i] = rng.uniform(-1.f, 1.f);
        negated[i] = -in[i];
    }
    const std::vector<float> silence(FRAMES, 0.f);
    for (float amount : {0.05f, 0.123f, 0.4f, 0.663f, 0.9f, 1.f}) {
        SCOPED_TRACE(amount);
        for (float dither : {0.f, 1.f}) {
            for (float mix : {1.f, 0.5f}) EXPECT_EQ(crush(amount, mix, dither, silence), silence);
        }
        auto mirrored = crush(amount, 1.f, 0.f, negated);
        for (float& v : mirrored) v = -v;
        EXPECT_EQ(mirrored, crush(amount, 1.f, 0.f, in));
    }
}

// At full amount the grid has four levels a side (0.5 * levels = 2 steps
// of 0.5): values half way between two levels go away from zero, and a
// negative value that rounds to zero keeps its sign.
TEST(DriveBitCrusher, HalfwayValuesRoundAwayFromZero) {
    struct Case {
        float in, out;
    };
    for (const Case c :
         {Case{0.25f, 0.5f}, Case{-0.25f, -0.5f}, Case{0.75f, 1.f}, Case{-0.75f, -1.f}, Case{0.2499999f, 0.f},
          Case{0.1f, 0.f}, Case{-0.1f, -0.f}, Case{0.6f, 0.5f}, Case{3.f, 1.f}}) {
        // The hold takes the input on the 50th sample.
        const std::vector<float> out = crush(1.f, 1.f, 0.f, std::vector<float>(100, c.in));
        EXPECT_EQ(out.back(), c.out) << c.in;
        EXPECT_EQ(std::signbit(out.back()), std::signbit(c.out)) << c.in;
    }
}

TEST(DriveBitCrusher, BelowThresholdsTheBlockPassesUntouched) {
    const auto in = test::sine(440.0, 48000.0, 256, 0.7f);
    struct Case {
        float amount, mix;
    };
    for (const Case c : {Case{1.f, 0.0009f}, Case{0.001f, 1.f}, Case{0.f, 1.f}}) {
        EXPECT_EQ(crush(c.amount, c.mix, 0.5f, in), in) << c.amount << " " << c.mix;
    }
}

// Small amounts keep many levels: the error stays within half a step of the
// input as it was at the hold point.
TEST(DriveBitCrusher, MixBlendsDryWithTheQuantisedSignal) {
    const auto in = test::sine(100.0, 48000.0, FRAMES, 0.6f);
    const auto wet = crush(1.f, 1.f, 0.f, in);
    const auto half = crush(1.f, 0.5f, 0.f, in);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(half[i], 0.5f * in[i] + 0.5f * wet[i], 1e-6f);

    // Amount 0.5: 2^9 = 512 levels (step 1/512, quantum 2/512), hold 25.5.
    const auto fine = crush(0.5f, 1.f, 0.f, in);
    std::size_t off_grid = 0;
    for (float v : fine) {
        const float q = (v + 1.f) * 256.f;
        if (std::fabs(q - std::round(q)) > 1e-3f) ++off_grid;
    }
    EXPECT_EQ(off_grid, 0u);
    EXPECT_NEAR(test::rms(fine), test::rms(in), 0.01);
}

// Holding +0 on silence the crusher only counts its hold: fed +0 or a tiny
// value that rounds to the same +0 (which it computes in full), it gives
// the same bits through the silence and a second hit that lands between
// two holds.
TEST(DriveBitCrusher, SilenceKeepsTheHoldTimingBitForBit) {
    std::vector<float> zeros = test::sine(300.0, 48000.0, 1000, 0.7f);
    zeros.resize(30000 + 37, 0.f);
    const auto hit = test::sine(500.0, 48000.0, 2000, 0.6f);
    zeros.insert(zeros.end(), hit.begin(), hit.end());
    std::vector<float> tiny = zeros;
    std::fill(tiny.begin() + 1000, tiny.begin() + 30037, 1e-30f);
    for (const float amount : {0.3f, 0.77f}) {
        const auto a = crush(amount, 1.f, 0.f, zeros);
        const auto b = crush(amount, 1.f, 0.f, tiny);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << amount;
    }
}

}  // namespace
}  // namespace varek
