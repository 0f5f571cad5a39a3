#include "dsp/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/dsp_probe.h"

namespace varek::oscillator_test {
namespace {

Oscillator make_oscillator(OscWave wave, float frequency, float rate) {
    Oscillator osc(rate);
    osc.wave = wave;
    osc.frequency = frequency;
    return osc;
}

std::vector<float> render(Oscillator& osc, std::size_t n, float sync_ratio = 1.f) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; i += 64) {
        osc.render(std::span(out).subspan(i, std::min<std::size_t>(64, n - i)), {}, {}, sync_ratio);
    }
    return out;
}

TEST(Oscillator, SawtoothHasItsPeriodAndNoDc) {
    Oscillator osc = make_oscillator(OscWave::Sawtooth, 100.f, 48000.f);
    const auto all = render(osc, 48000);
    // Skip the blocker's step response; keep 40 whole periods.
    const std::span<const float> settled = std::span(all).subspan(28800, 19200);
    const auto crossings = test::rising_zero_crossings(settled);
    ASSERT_GE(crossings.size(), 39u);
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        EXPECT_NEAR(double(crossings[i] - crossings[i - 1]), 480.0, 1.0);
    }
    EXPECT_NEAR(test::mean(settled), 0.0, 1e-3);
    EXPECT_GT(test::goertzel_amplitude(settled, 100.0, 48000.0), 0.5);
}

TEST(Oscillator, FrequencyNeverFallsBelowATenthOfAHertz) {
    struct Case {
        float frequency;
        float fm;
    };
    // At 100 Hz sampling a 0.1 Hz cycle is 1000 samples.
    for (const Case c : {Case{0.f, 0.f}, Case{440.f, -100000.f}}) {
        Oscillator osc = make_oscillator(OscWave::Sine, c.frequency, 100.f);
        std::vector<float> fm(10000, c.fm);
        std::vector<float> out(fm.size());
        osc.render(out, fm, {}, 1.f);
        EXPECT_NEAR(test::period_estimate(std::span(out).subspan(1000)), 1000.0, 2.0) << c.frequency;
    }
}

TEST(Oscillator, NoiseStartsFromItsFixedSeed) {
    Oscillator osc = make_oscillator(OscWave::Noise, 440.f, 48000.f);
    // (0x96a0f96b + 0x79adc7e7) mod 2^32 = 0x104ec152, mapped to [-1, 1); the
    // blocker's memories are 0, so the first output is the raw value.
    EXPECT_FLOAT_EQ(osc.next_sample(0.f, 0.f, 1.f), -0.8725966f);
    // A reset does not reseed: the sequence goes on.
    Oscillator fresh = make_oscillator(OscWave::Noise, 440.f, 48000.f);
    fresh.next_sample(0.f, 0.f, 1.f);
    osc.reset();
    fresh.reset();
    EXPECT_EQ(osc.next_sample(0.f, 0.f, 1.f), fresh.next_sample(0.f, 0.f, 1.f));
}

TEST(Oscillator, PulseWidthIsHeldInsideItsRange) {
    struct Case {
        float width, equivalent;
    };
    for (const Case c : {Case{0.f, 0.01f}, Case{1.f, 0.99f}, Case{-3.f, 0.01f}}) {
        Oscillator a = make_oscillator(OscWave::Square, 200.f, 48000.f);
        Oscillator b = make_oscillator(OscWave::Square, 200.f, 48000.f);
        a.pulse_width = c.width;
        b.pulse_width = c.equivalent;
        EXPECT_EQ(render(a, 2000), render(b, 2000)) << c.width;
    }
}

TEST(Oscillator, HardSyncRestartsTheWaveAtEveryMasterCycle) {
    // Ratio 2: a saw at twice the frequency.
    Oscillator doubled = make_oscillator(OscWave::Sawtooth, 100.f, 48000.f);
    const auto d = render(doubled, 24000, 2.f);
    const std::span<const float> settled_d = std::span(d).subspan(9600, 9600);
    EXPECT_GT(test::goertzel_amplitude(settled_d, 200.0, 48000.0), 0.5);
    EXPECT_LT(test::goertzel_amplitude(settled_d, 100.0, 48000.0), 0.01);

    // Ratio 1.5: one and a half slave cycles, then a restart: the output repeats
    // with the master's 480-sample period, not the slave's 320.
    Oscillator truncated = make_oscillator(OscWave::Sawtooth, 100.f, 48000.f);
    const auto t = render(truncated, 24000, 1.5f);
    double max_diff = 0.0;
    for (std::size_t i = 19200; i < 20000; ++i)
        max_diff = std::max(max_diff, double(std::fabs(t[i] - t[i + 480])));
    EXPECT_LT(max_diff, 0.02);
    EXPECT_GT(test::goertzel_amplitude(std::span(t).subspan(9600, 9600), 100.0, 48000.0), 0.1);
}

TEST(Oscillator, AbsentOffsetsEqualZeroOffsetsAndBothCallsAgree) {
    for (const OscWave wave :
         {OscWave::Sine, OscWave::Triangle, OscWave::Square, OscWave::Sawtooth, OscWave::Noise}) {
        Oscillator block = make_oscillator(wave, 330.f, 44100.f);
        Oscillator zeros = make_oscillator(wave, 330.f, 44100.f);
        Oscillator single = make_oscillator(wave, 330.f, 44100.f);
        const std::vector<float> none = render(block, 256, 1.25f);
        std::vector<float> with_zeros(256);
        const std::vector<float> zero(256, 0.f);
        zeros.render(with_zeros, zero, zero, 1.25f);
        std::vector<float> stepped(256);
        for (float& v : stepped) v = single.next_sample(0.f, 0.f, 1.25f);
        EXPECT_EQ(none, with_zeros) << int(wave);
        EXPECT_EQ(none, stepped) << int(wave);
    }
}

// Per-sample FM, phase offsets, sync ratios and pulse widths in blocks give
// the bits of the same values sample by sample, for every wave.
TEST(Oscillator, BlocksWithPerSampleLanesMatchSingleSteps) {
    test::SeededRandom random(9);
    constexpr std::size_t N = 640;
    std::vector<float> fm(N), pm(N), sync(N), widths(N);
    for (std::size_t i = 0; i < N; ++i) {
        fm[i] = random.uniform(-400.f, 900.f);
        pm[i] = random.uniform(-1.5f, 1.5f);
        sync[i] = random.uniform(0.5f, 3.f);
        widths[i] = random.uniform(-0.2f, 1.2f);
    }
    for (const OscWave wave :
         {OscWave::Sine, OscWave::Triangle, OscWave::Square, OscWave::Sawtooth, OscWave::Noise}) {
        Oscillator block = make_oscillator(wave, 220.f, 48000.f);
        Oscillator single = block;
        std::vector<float> got(N), expected(N);
        for (std::size_t i = 0; i < N; i += 64)
            block.render_block(&got[i], 64, &fm[i], &pm[i], &sync[i], 1.f, &widths[i]);
        for (std::size_t i = 0; i < N; ++i) {
            single.pulse_width = widths[i];
            expected[i] = single.next_sample(fm[i], pm[i], sync[i]);
        }
        EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), N * sizeof(float))) << int(wave);
        EXPECT_EQ(block.pulse_width, widths[N - 1]);
    }
}

// Without sync every wave but the noise runs phase, wave and DC blocker in
// one loop; blocks of any length give the bits of single steps: with and without
// FM and phase offsets, steps up to and past a whole cycle, phases that start
// apart (after a synced block), and a rate so high that the blocker's output
// falls below its flush threshold.
TEST(Oscillator, UnsyncedBlocksGiveTheBitsOfSingleSteps) {
    struct Case {
        float frequency, rate;
        float fm_low, fm_high;  // per-sample FM range; both 0: no FM lane
        bool offsets;
        float synced_first;  // ratio of one block before, 1: none
    };
    const Case cases[] = {
        {110.f, 48000.f, 0.f, 0.f, false, 1.f},          {2637.f, 44100.f, -50.f, 900.f, false, 1.f},
        {440.f, 48000.f, 0.f, 0.f, true, 1.f},           {330.f, 96000.f, -400.f, 400.f, true, 1.f},
        {47990.f, 48000.f, 0.f, 0.f, false, 1.f},        {40000.f, 48000.f, -100.f, 20000.f, false, 1.f},
        {5000.f, 48000.f, -9000.f, -4000.f, false, 1.f}, {220.f, 48000.f, 0.f, 0.f, false, 1.7f},
        {180.f, 48000.f, -20.f, 20.f, true, 2.3f},       {1.f, 1e30f, 0.f, 0.f, false, 1.f},
        {110000.f, 48000.f, 0.f, 0.f, false, 1.f},       {30000.f, 48000.f, -1000.f, 90000.f, true, 1.f},
    };
    test::SeededRandom random(29);
    constexpr std::size_t N = 700;
    for (const OscWave wave : {OscWave::Sine, OscWave::Square, OscWave::Triangle, OscWave::Sawtooth}) {
        for (const Case& c : cases) {
            std::vector<float> fm(N), pm(N), widths(N);
            for (std::size_t i = 0; i < N; ++i) {
                fm[i] = random.uniform(c.fm_low, c.fm_high);
                pm[i] = random.uniform(-1.5f, 1.5f);
                widths[i] = random.uniform(0.f, 1.f);
            }
            const bool with_fm = c.fm_low != 0.f || c.fm_high != 0.f;
            Oscillator block = make_oscillator(wave, c.frequency, c.rate);
            if (c.synced_first != 1.f) {
                std::vector<float> lead_in(37);
                block.render(lead_in, {}, {}, c.synced_first);
            }
            Oscillator single = block;
            std::vector<float> got(N), expected(N);
            // Blocks of varied length, with the pulse width moving in some.
            std::size_t start = 0;
            for (const std::size_t length : {1, 3, 64, 67, 4, 130, 5, 200, 226}) {
                const bool moving_widths = length % 2 == 1;
                block.render_block(&got[start], length, with_fm ? &fm[start] : nullptr,
                                   c.offsets ? &pm[start] : nullptr, nullptr, 1.f,
                                   moving_widths ? &widths[start] : nullptr);
                for (std::size_t i = start; i < start + length; ++i) {
                    if (moving_widths) single.pulse_width = widths[i];
                    expected[i] = single.next_sample(with_fm ? fm[i] : 0.f, c.offsets ? pm[i] : 0.f, 1.f);
                }
                start += length;
            }
            ASSERT_EQ(start, N);
            EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), N * sizeof(float)))
                << int(wave) << " " << c.frequency << " Hz at " << c.rate;
        }
    }
}

TEST(Oscillator, PhaseModulationShiftsTheWave) {
    // A quarter-cycle offset turns the sine into a cosine.
    Oscillator plain = make_oscillator(OscWave::Sine, 1000.f, 48000.f);
    Oscillator shifted = make_oscillator(OscWave::Sine, 1000.f, 48000.f);
    std::vector<float> a(4800), b(4800);
    const std::vector<float> quarter(4800, 0.25f);
    plain.render(a, {}, {}, 1.f);
    shifted.render(b, {}, quarter, 1.f);
    for (std::size_t i = 4000; i < 4800; ++i) {
        // 12 samples is a quarter of the 48-sample period.
        EXPECT_NEAR(b[i], a[i + 12 - 48], 2e-3) << i;
    }
}

TEST(Oscillator, SineIsPureAtPitchesThatDoNotDivideTheSampleRate) {
    // 1,100 Hz at 48 kHz: 43.6 samples a cycle. Every cycle must keep its
    // exact length; anything but the fundamental stays 60 dB down. (Whole
    // cycles per second, so the unwindowed measurement is exact.)
    for (const float freq : {1100.f, 4900.f, 97.f}) {
        Oscillator osc = make_oscillator(OscWave::Sine, freq, 48000.f);
        const auto all = render(osc, 48000 * 2);
        const std::span<const float> settled = std::span(all).subspan(48000);
        const double a = test::goertzel_amplitude(settled, freq, 48000.0, false);
        const double total = test::rms(settled) * test::rms(settled);
        EXPECT_LT((total - a * a / 2.0) / total, 1e-6) << freq;
    }
}

TEST(Oscillator, BandLimitingKeepsAliasesLow) {
    // 4,900 Hz at 48 kHz: the 9th harmonic (44,100 Hz) folds to 3,900 Hz,
    // where a naive saw would leave an alias of about 2 / (9 pi) = 0.07.
    struct Case {
        OscWave wave;
        int harmonic;  // an odd harmonic both waves carry
    };
    for (const Case c : {Case{OscWave::Sawtooth, 9}, Case{OscWave::Square, 9}}) {
        Oscillator osc = make_oscillator(c.wave, 4900.f, 48000.f);
        const auto out = render(osc, 48000);
        const double alias = 48000.0 - 4900.0 * c.harmonic;
        const double naive = 2.0 / (c.harmonic * 3.14159265) * (c.wave == OscWave::Square ? 2.0 : 1.0);
        const double measured =
            test::goertzel_amplitude(std::span(out).subspan(4800), std::fabs(alias), 48000.0);
        EXPECT_LT(measured, naive / 30.0) << int(c.wave);
    }
}

}  // namespace
}  // namespace varek::oscillator_test
