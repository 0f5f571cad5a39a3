// Distortion, wavefolder and the half-band oversampler they run in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "dsp/distortion.h"
#include "dsp/halfband_oversampler.h"
#include "dsp/wavefolder.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek {
namespace {

using test::sine;

// Feeds a constant long enough for the allpass branches to settle.
float settle_distortion(DistortAlgo algo, float amount, float input) {
    Distortion d;
    std::vector<float> block(64);
    for (int i = 0; i < 200; ++i) {
        std::fill(block.begin(), block.end(), input);
        d.process_block(block.data(), block.size(), amount, algo);
    }
    return block.back();
}

TEST(DriveOversampler, RoundTripIsFlatAcrossTheBand) {
    auto identity = [](float u) { return u; };
    HalfbandOversampler dc;
    float last = 0.f;
    for (int i = 0; i < 2000; ++i) last = dc.process(0.7f, identity);
    EXPECT_NEAR(last, 0.7f, 1e-6f);

    for (double freq : {100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0}) {
        HalfbandOversampler os;
        EXPECT_NEAR(test::gain_db_at([&](float x) { return os.process(x, identity); }, freq, 48000.0), 0.0,
                    0.02)
            << freq;
    }
}

// The shaper sees a properly interpolated signal: a 10 kHz tone at 48 kHz
// comes out of the up-sampler at 96 kHz with its image at 38 kHz far down.
TEST(DriveOversampler, UpSampledStreamHoldsNoImage) {
    HalfbandOversampler os;
    std::vector<float> upsampled;
    auto record = [&](float u) {
        upsampled.push_back(u);
        return u;
    };
    for (float x : sine(10000.0, 48000.0, 9600, 0.5f)) os.process(x, record);
    const std::span<const float> settled(upsampled.data() + 2000, upsampled.size() - 2000);
    const double tone = test::goertzel_amplitude(settled, 10000.0, 96000.0);
    const double image = test::goertzel_amplitude(settled, 38000.0, 96000.0);
    EXPECT_NEAR(tone, 0.5, 0.01);
    EXPECT_LT(test::to_db(image / tone), -60.0);
}

TEST(DriveOversampler, SilenceLeavesNoSubnormalState) {
    HalfbandOversampler os;
    auto identity = [](float u) { return u; };
    os.process(1.f, identity);
    float out = 1.f;
    for (int i = 0; i < 200000; ++i) out = os.process(0.f, identity);
    EXPECT_EQ(out, 0.f);
}

// A constant input comes out as the curve's value of that input, because
// the oversampler passes DC at unit gain. Expected values worked by hand.
TEST(DriveDistortion, ConstantInputSettlesToTheCurveValue) {
    struct Case {
        DistortAlgo algo;
        float amount;
        float input;
        float expected;
    };
    const Case cases[] = {
        {DistortAlgo::ArcTan, 0.025f, 0.5f, 0.5f},      // pre 2: (2/pi) atan(1)
        {DistortAlgo::Tape, 0.025f, 0.25f, 0.474617f},  // tanh(0.5) + 0.05 * 0.25
        {DistortAlgo::Fuzz, 0.5f, 0.5f, 0.980583f},     // 101 * 0.5 = 50.5, / 51.5; no 1 + 40a pre-gain
        {DistortAlgo::Diode, 0.025f, 0.5f, 0.711765f},  // 0.3 + 0.7 / 1.7
        {DistortAlgo::Diode, 0.025f, -0.1f, -0.2f},     // linear below 0.3
        {DistortAlgo::FoldBack, 0.05f, 0.5f, 0.5f},     // 1.5 folds to 0.5
        {DistortAlgo::FoldBack, 0.05f, -0.9f, 0.7f},    // -2.7 reflects to 0.7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.algo));
        EXPECT_NEAR(settle_distortion(c.algo, c.amount, c.input), c.expected, 2e-4f);
    }
}

TEST(DriveDistortion, AmountAtThresholdLeavesTheBlockBitIdentical) {
    const auto in = sine(440.0, 48000.0, 256, 0.8f);
    for (int algo = 0; algo < 8; ++algo) {
        Distortion d;
        auto out = in;
        d.process_block(out.data(), out.size(), 0.001f, static_cast<DistortAlgo>(algo));
        EXPECT_EQ(out, in) << algo;
        d.process_block(out.data(), out.size(), 0.002f, static_cast<DistortAlgo>(algo));
        EXPECT_NE(out, in) << algo;
    }
}

// A hit, its ring-out into rest, a long silence (-0 and +0), a second hit:
// block by block the distortion gives the bits of its oversampler, curve
// and DC blocker run on every sample, though it passes over silence at rest.
TEST(DriveDistortion, SilenceAtRestGivesTheBitsOfEverySampleComputed) {
    std::vector<float> input = sine(220.0, 48000.0, 512, 0.7f);
    input.resize(48000 * 2, 0.f);
    std::fill(input.begin() + 60000, input.begin() + 60064, -0.f);
    const auto second = sine(330.0, 48000.0, 512, 0.5f);
    input.insert(input.end(), second.begin(), second.end());
    for (int a = 0; a < 8; ++a) {
        const auto algo = static_cast<DistortAlgo>(a);
        SCOPED_TRACE(a);
        for (const float amount : {0.05f, 1.f}) {
            HalfbandOversampler oversampler;
            DcBlocker blocker;
            const bool blocks_dc =
                algo == DistortAlgo::Tube || algo == DistortAlgo::Rectify || algo == DistortAlgo::HalfRect;
            std::vector<float> expected = input;
            for (float& x : expected) {
                x = oversampler.process(x, [&](float u) { return distortion_curve(algo, u, amount); });
                if (blocks_dc) x = blocker.process(x);
            }
            // Blocks of an odd length as well: the oversampler takes two
            // samples at a time.
            for (const std::size_t block : {64, 37}) {
                Distortion d;
                const auto out = test::run_blocks(
                    input, [&](float* x, std::size_t n) { d.process_block(x, n, amount, algo); }, block);
                ASSERT_EQ(out.size(), expected.size());
                EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(float)), 0) << block;
            }
        }
    }
}

// Tube, Rectify and HalfRect are asymmetric; their DC blocker pulls a
// constant back to 0 and keeps a shaped tone centred. Tube also inverts: a
// small positive step first swings negative.
TEST(DriveDistortion, TubeInvertsAndTheAsymmetricCurvesAreDcFree) {
    for (auto algo : {DistortAlgo::Tube, DistortAlgo::Rectify, DistortAlgo::HalfRect}) {
        SCOPED_TRACE(static_cast<int>(algo));
        EXPECT_NEAR(settle_distortion(algo, 0.3f, 0.4f), 0.f, 1e-3f);
        Distortion d;
        const auto shaped = test::run_blocks(sine(100.0, 48000.0, 96000, 0.5f), [&](float* x, std::size_t n) {
            d.process_block(x, n, 0.5f, algo);
        });
        const std::span<const float> settled = std::span(shaped).subspan(48000);
        EXPECT_NEAR(test::mean(settled), 0.0, 1e-3);
        EXPECT_GT(test::rms(settled), 0.1);
    }
    // Rectify's curve, |2 x| at pre-gain 2, turns a 0.3 sine at 100 Hz into
    // 0.6 |sin|, whose 200 Hz part is 0.6 x 4 / (3 pi) (less 0.11 dB of the
    // blocker's slope there).
    Distortion rectify;
    const auto shaped = test::run_blocks(sine(100.0, 48000.0, 96000, 0.3f), [&](float* x, std::size_t n) {
        rectify.process_block(x, n, 0.025f, DistortAlgo::Rectify);
    });
    const std::span<const float> settled = std::span(shaped).subspan(48000);
    EXPECT_NEAR(test::goertzel_amplitude(settled, 200.0, 48000.0), 0.2514, 0.003);

    Distortion d;
    std::vector<float> step(64, 0.01f);
    d.process_block(step.data(), step.size(), 0.1f, DistortAlgo::Tube);
    EXPECT_LT(*std::min_element(step.begin(), step.end()), -0.01f);
    EXPECT_LE(*std::max_element(step.begin(), step.end()), 1e-6f);
}

TEST(DriveDistortion, EveryCurveStaysInsideFullScaleAtFullDrive) {
    const auto in = sine(97.0, 48000.0, 4800, 1.f);
    for (int algo = 0; algo < 8; ++algo) {
        Distortion d;
        auto out = test::run_blocks(
            in, [&](float* s, std::size_t n) { d.process_block(s, n, 1.f, static_cast<DistortAlgo>(algo)); });
        EXPECT_TRUE(test::all_finite(out)) << algo;
        // The down-sampling filter may overshoot the curve's +-1 a little,
        // the DC blocker after the asymmetric curves by more. Rectified at
        // full drive the tone is mostly a constant, which the blocker takes.
        EXPECT_LT(test::peak(out), 2.f) << algo;
        EXPECT_GT(test::rms(out), algo == int(DistortAlgo::Rectify) ? 0.1 : 0.3) << algo;
    }
}

TEST(DriveWavefolder, ConstantSettlesToTheFoldCurveAndThresholdBypasses) {
    Wavefolder w;
    w.set_amount(0.5f);
    std::vector<float> block(64);
    for (int i = 0; i < 200; ++i) {
        std::fill(block.begin(), block.end(), 0.5f);
        w.process_block(block.data(), block.size());
    }
    // 0.5 (1 - 0.5) + 0.5 sin(3 * 0.5)
    EXPECT_NEAR(block.back(), 0.25f + 0.5f * std::sin(1.5f), 2e-4f);

    Wavefolder off;
    off.set_amount(0.001f);
    const auto in = sine(440.0, 48000.0, 128, 0.9f);
    auto out = in;
    off.process_block(out.data(), out.size());
    EXPECT_EQ(out, in);
}

// Blocks of uneven lengths give the bits of the oversampler and fold curve
// run on every sample.
TEST(DriveWavefolder, BlocksGiveTheBitsOfEverySampleComputed) {
    std::vector<float> input = sine(180.0, 48000.0, 700, 1.3f);
    input.resize(900, 0.f);
    for (const float amount : {0.2f, 1.f}) {
        HalfbandOversampler oversampler;
        const float dry = 1.f - amount, fold = 1.f + 4.f * amount;
        std::vector<float> expected = input;
        for (float& x : expected)
            x = oversampler.process(x, [&](float u) { return u * dry + amount * std::sin(fold * u); });
        Wavefolder w;
        w.set_amount(amount);
        std::vector<float> out = input;
        for (std::size_t done = 0, n = 1; done < out.size(); done += n, n = n * 3 % 97 + 1) {
            n = std::min(n, out.size() - done);
            w.process_block(out.data() + done, n);
        }
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(float)), 0) << amount;
    }
}

}  // namespace
}  // namespace varek
