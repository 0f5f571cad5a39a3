// Transient shaper, ring modulator and frequency shifter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

#include "dsp/frequency_shifter.h"
#include "dsp/param_smoother.h"
#include "dsp/poly_sine.h"
#include "dsp/ring_modulator.h"
#include "dsp/transient_shaper.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::drive_modulation_test {
namespace {

constexpr float RATE = 48000.f;

TEST(DriveTransientShaper, AttackBoostsTheOnsetThenReturnsToUnitGain) {
    TransientShaper t;
    t.set_sample_rate(RATE);
    t.set_params(1.f, 0.f);
    std::vector<float> out(24000);
    for (float& s : out) s = t.process(1.f);
    // The 2 ms follower runs ahead of the 15 ms one during the first
    // milliseconds of a step.
    float onset_peak = 0.f;
    for (std::size_t i = 0; i < 480; ++i) onset_peak = std::max(onset_peak, out[i]);
    EXPECT_GT(onset_peak, 1.5f);
    EXPECT_NEAR(out.back(), 1.f, 1e-4f);

    // Negative attack softens the same onset instead.
    TransientShaper soft;
    soft.set_sample_rate(RATE);
    soft.set_params(-1.f, 0.f);
    float onset_low = 1.f;
    for (std::size_t i = 0; i < 480; ++i) onset_low = std::min(onset_low, soft.process(1.f));
    EXPECT_LT(onset_low, 0.5f);
}

// A hit that drops to a fifth of its level: during the drop the fast
// follower falls below the slow one, and sustain above 0 lifts that tail
// while sustain below 0 cuts it.
TEST(DriveTransientShaper, SustainShapesTheTail) {
    auto tail_energy = [](float sustain) {
        TransientShaper t;
        t.set_sample_rate(RATE);
        t.set_params(0.f, sustain);
        const auto tone = test::sine(200.0, RATE, 9600);
        std::vector<float> out(tone.size());
        for (std::size_t i = 0; i < tone.size(); ++i) out[i] = t.process(tone[i] * (i < 4800 ? 1.f : 0.2f));
        return test::windowed_energy(out, 4800, 2400);
    };
    EXPECT_GT(tail_energy(1.f), 1.2 * tail_energy(0.f));
    EXPECT_LT(tail_energy(-1.f), 0.8 * tail_energy(0.f));
}

TEST(DriveTransientShaper, SmallSettingsSkipAndKeepTheFollowers) {
    TransientShaper t;
    t.set_sample_rate(RATE);
    t.set_params(0.0099f, -0.0099f);
    EXPECT_EQ(t.process(0.8f), 0.8f);
    // Were the followers fed by the skipped sample, this onset would be
    // weaker than a fresh one's.
    TransientShaper fresh;
    fresh.set_sample_rate(RATE);
    fresh.set_params(1.f, 0.f);
    t.set_params(1.f, 0.f);
    EXPECT_EQ(t.process(0.5f), fresh.process(0.5f));
}

// Block by block the shaper gives the bits of process() on every sample:
// through a hit, its silence (+0 and -0 zeros, which a shaper at rest hands
// back with their signs) and a second hit.
TEST(DriveTransientShaper, BlocksGiveTheBitsOfSampleBySample) {
    std::vector<float> input = test::sine(150.0, RATE, 4800, 0.8f);
    input.resize(48000, 0.f);
    std::fill(input.begin() + 30000, input.begin() + 30100, -0.f);
    const auto second = test::sine(90.0, RATE, 2000, 0.5f);
    input.insert(input.end(), second.begin(), second.end());
    for (const auto& [attack, sustain] :
         {std::pair{1.f, 0.f}, std::pair{-0.5f, 0.7f}, std::pair{0.f, -1.f}}) {
        TransientShaper one, block;
        for (TransientShaper* t : {&one, &block}) {
            t->set_sample_rate(RATE);
            t->set_params(attack, sustain);
        }
        std::vector<float> expected = input;
        for (float& x : expected) x = one.process(x);
        const auto got = test::run_blocks(input, [&](float* x, std::size_t n) { block.process_block(x, n); });
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0)
            << attack << " " << sustain;
    }
}

// The polynomial is exact at 0, within 1e-4 at the peaks, and furthest off
// at half a cycle, where it gives -8.7e-3 instead of 0.
TEST(DriveRingModulator, PolynomialSineFollowsSin) {
    float worst = 0.f;
    for (int i = 0; i <= 10000; ++i) {
        const float t = float(i) / 10000.f;
        worst = std::max(worst, std::fabs(poly_sine(t) - std::sin(2.f * std::numbers::pi_v<float> * t)));
    }
    EXPECT_LT(worst, 8.8e-3f);
    EXPECT_EQ(poly_sine(0.f), 0.f);
    EXPECT_NEAR(poly_sine(0.25f), 1.f, 1e-4f);
    EXPECT_NEAR(poly_sine(0.75f), -1.f, 1e-4f);
    EXPECT_NEAR(poly_sine(0.5f), -8.7e-3f, 1e-4f);
}

RingModulator make_ring(float freq, float mix, RingWave wave) {
    RingModulator r;
    r.set_sample_rate(RATE);
    r.set_params(freq, mix, wave);
    return r;
}

TEST(DriveRingModulator, SineCarrierMovesAToneToSumAndDifference) {
    auto r = make_ring(500.f, 1.f, RingWave::Sine);  // the frequency smoother starts at 500 Hz
    std::vector<float> warm(48000, 0.f);
    r.process_block(warm.data(), warm.size());  // let the mix smoother reach 1
    const auto in = test::sine(300.0, RATE, 48000, 1.f);
    const auto out = test::run_blocks(in, [&](float* s, std::size_t n) { r.process_block(s, n); });
    EXPECT_NEAR(test::goertzel_amplitude(out, 200.0, RATE), 0.5, 0.01);
    EXPECT_NEAR(test::goertzel_amplitude(out, 800.0, RATE), 0.5, 0.01);
    EXPECT_LT(test::goertzel_amplitude(out, 300.0, RATE), 0.01);
}

TEST(DriveRingModulator, CarrierShapesOnAConstantInput) {
    // With a constant 1 in and mix settled at 1 the output is the carrier.
    struct Case {
        RingWave wave;
        float min, max, mean;
    };
    const Case cases[] = {
        {RingWave::Triangle, -1.f, 1.f, 0.f},
        {RingWave::Square, -1.f, 1.f, 0.f},
        {RingWave::Saw, -1.f, 1.f, 0.f},
        {RingWave::Pulse, -1.f, 1.f, -0.5f},
    };
    for (const auto& c : cases) {
        auto r = make_ring(500.f, 1.f, c.wave);
        std::vector<float> block(48000, 1.f);
        r.process_block(block.data(), block.size());
        const std::span<const float> settled(block.data() + 24000, 24000);
        SCOPED_TRACE(static_cast<int>(c.wave));
        EXPECT_NEAR(*std::min_element(settled.begin(), settled.end()), c.min, 0.02f);
        // Sampled every 1/96 of a cycle, the saw stops one step short of 1.
        EXPECT_NEAR(*std::max_element(settled.begin(), settled.end()), c.max, 0.025f);
        EXPECT_NEAR(test::mean(settled), c.mean, 0.01);
        EXPECT_NEAR(test::period_estimate(settled), RATE / 500.f, 0.5);
    }
}

TEST(DriveRingModulator, WetPartFadesInWithAnEightMillisecondSmoother) {
    auto r = make_ring(500.f, 0.f, RingWave::Square);
    const auto in = test::sine(440.0, RATE, 512, 0.5f);
    auto out = in;
    r.process_block(out.data(), out.size());
    EXPECT_EQ(out, in);  // mix 0, smoother settled: untouched

    // Constant 1 in: where the square carrier is -1 the output is 1 - 2k,
    // which reveals the smoothed mix k.
    r.set_params(8000.f, 1.f, RingWave::Square);
    std::vector<float> ones(2000, 1.f);
    r.process_block(ones.data(), ones.size());
    std::size_t reached = test::NOT_FOUND;
    for (std::size_t i = 0; i < ones.size(); ++i) {
        if (ones[i] < 1.f && (1.f - ones[i]) / 2.f >= 0.632f) {
            reached = i;
            break;
        }
    }
    ASSERT_NE(reached, test::NOT_FOUND);
    EXPECT_NEAR(double(reached), 0.008 * RATE, 8.0);  // within the square's 6-sample period
}

// Sample after sample as a plain model has it (both smoothers stepped every
// sample, the carrier from the wrapped phase), bit for bit: while the
// smoothers move, once they have come to rest (their steps then give the
// same values), and across a change of settings.
TEST(DriveRingModulator, BlocksGiveTheBitsOfThePlainModel) {
    for (const RingWave wave : {RingWave::Sine, RingWave::Square}) {
        RingModulator ring = make_ring(1234.5f, 0.7f, wave);
        ParamSmoother frequency(15.f, 500.f), mix(8.f, 0.f);
        frequency.set_sample_rate(RATE);
        mix.set_sample_rate(RATE);
        float phase = 0.f;
        const auto in = test::sine(440.0, RATE, 256 * 200, 0.5f);
        std::vector<float> out = in, expected = in;
        for (std::size_t start = 0; start < in.size(); start += 256) {
            const bool later = start >= in.size() / 2;
            const float f = later ? 97.f : 1234.5f, k = later ? 0.25f : 0.7f;
            ring.set_params(f, k, wave);
            frequency.set_target(f);
            mix.set_target(k);
            ring.process_block(out.data() + start, 256);
            for (std::size_t i = start; i < start + 256; ++i) {
                phase += frequency.process() * (1.f / RATE);
                if (phase >= 1.f) phase -= 1.f;
                const float t = phase - std::floor(phase);
                const float c = wave == RingWave::Sine ? poly_sine(t) : (t < 0.5f ? 1.f : -1.f);
                const float m = mix.process();
                expected[i] = (1.f - m) * expected[i] + m * expected[i] * c;
            }
        }
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(float)), 0)
            << static_cast<int>(wave);
    }
}

TEST(DriveFrequencyShifter, ZeroShiftPassesTheInPhaseChainAtUnitLevel) {
    FrequencyShifter f;
    f.set_sample_rate(RATE);
    f.set_params(0.f, 1.f);
    // The in-phase chain is all-pass: every frequency keeps its level.
    for (double freq : {100.0, 1000.0, 8000.0}) {
        EXPECT_NEAR(test::gain_db_at([&](float x) { return f.process(x); }, freq, RATE), 0.0, 0.01) << freq;
    }
}

// The two chains are first-order sections, only a few degrees apart at
// 2 kHz (4.5), so the tone leaves its place for both sidebands, the upper
// one slightly stronger: 0.734 and 0.679 of the input at 2 kHz.
TEST(DriveFrequencyShifter, ShiftMovesATone) {
    FrequencyShifter f;
    f.set_sample_rate(RATE);
    f.set_params(300.f, 1.f);
    const auto in = test::sine(2000.0, RATE, 48000, 0.5f);
    const auto out = test::run_per_sample(in, [&](float x) { return f.process(x); });
    const std::span<const float> settled(out.data() + 4800, out.size() - 4800);
    EXPECT_NEAR(test::goertzel_amplitude(settled, 2300.0, RATE), 0.5 * 0.734, 0.005);
    EXPECT_NEAR(test::goertzel_amplitude(settled, 1700.0, RATE), 0.5 * 0.679, 0.005);
    EXPECT_LT(test::goertzel_amplitude(settled, 2000.0, RATE), 1e-3);

    // A negative shift runs the oscillator backwards: the sidebands swap.
    FrequencyShifter down;
    down.set_sample_rate(RATE);
    down.set_params(-300.f, 1.f);
    const auto out_down = test::run_per_sample(in, [&](float x) { return down.process(x); });
    const std::span<const float> settled_down(out_down.data() + 4800, out_down.size() - 4800);
    EXPECT_NEAR(test::goertzel_amplitude(settled_down, 1700.0, RATE), 0.5 * 0.734, 0.005);
}

TEST(DriveFrequencyShifter, SkipRuleLeavesSamplesAndState) {
    FrequencyShifter skipped;
    skipped.set_sample_rate(RATE);
    skipped.set_params(0.05f, 0.f);
    EXPECT_EQ(skipped.process(0.3f), 0.3f);

    // Mix 0 but a shift of 0.1 Hz runs: the output is still dry, but the
    // chains take the sample in, which shows once the mix opens.
    FrequencyShifter running;
    running.set_sample_rate(RATE);
    running.set_params(0.1f, 0.f);
    EXPECT_EQ(running.process(0.3f), 0.3f);
    skipped.set_params(0.f, 1.f);
    running.set_params(0.f, 1.f);
    EXPECT_NE(skipped.process(0.f), running.process(0.f));
}

// Blocks of any length give the bits of sample after sample, across shifts
// both ways, mixes, a skipped setting and blocks that split the chunks, on
// noise with bursts and silence (states flushing to zero); a shift beyond
// the sample rate steps more than a cycle per sample.
TEST(DriveFrequencyShifter, BlocksGiveTheBitsOfSampleAfterSample) {
    std::vector<float> in(3000);
    std::uint32_t state = 7u;
    for (std::size_t n = 0; n < in.size(); ++n) {
        state = state * 1664525u + 1013904223u;
        in[n] = n % 1000 < 600 ? (float(state >> 8) / float(1 << 24) - 0.5f) : 0.f;
    }
    struct Setting {
        float shift, mix;
    };
    for (const Setting setting :
         {Setting{300.f, 1.f}, Setting{-47.5f, 0.3f}, Setting{2000.f, 0.f}, Setting{0.05f, 0.f},
          Setting{0.f, 0.7f}, Setting{-1e-3f, 1.f}, Setting{-60000.f, 0.5f}})
        for (const std::size_t block : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{200}}) {
            FrequencyShifter one, many;
            for (FrequencyShifter* f : {&one, &many}) {
                f->set_sample_rate(RATE);
                f->set_params(setting.shift, setting.mix);
            }
            std::vector<float> expected = in, blocks = in;
            for (float& x : expected) x = one.process(x);
            for (std::size_t done = 0; done < blocks.size(); done += block)
                many.process_block(blocks.data() + done, std::min(block, blocks.size() - done));
            EXPECT_EQ(std::memcmp(expected.data(), blocks.data(), blocks.size() * sizeof(float)), 0)
                << setting.shift << " Hz, mix " << setting.mix << ", blocks of " << block;
            // The states carry on alike.
            EXPECT_EQ(one.process(0.25f), many.process(0.25f));
        }
}

}  // namespace
}  // namespace varek::drive_modulation_test
