/*
 * Tests for NoiseGenerator. Each test builds a generator at 48 kHz and calls allocate_metal_lines
 * before rendering, then renders through the local helper in 64-frame blocks with settings made by
 * settings(). The output is checked with the shared probes: peak, band power, autocorrelation and
 * finiteness. The sample tests load a ramp through exchange_sample, so every output value equals
 * the source position that was read.
 */
#include "dsp/noise_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "support/dsp_probe.h"
#include "support/pitch_probe.h"
#include "support/spectrum_probe.h"

namespace varek::noise_generator_test {
namespace {

// One buffer per channel, filled by render and compared whole with == in the tests.
struct Stereo {
    std::vector<float> left, right;
};

// Splits n frames into 64-frame spans and renders them in order, so the generator state carries
// across block edges. For n = 1200 that is 18 blocks of 64 and a last block of 48.
Stereo render(NoiseGenerator& gen, const NoiseSettings& s, std::size_t n) {
    Stereo out{std::vector<float>(n), std::vector<float>(n)};
    for (std::size_t i = 0; i < n; i += 64) {
        const std::size_t len = std::min<std::size_t>(64, n - i);
        gen.render(std::span(out.left).subspan(i, len), std::span(out.right).subspan(i, len), s);
    }
    return out;
}

// Sets only type, stereo and tone; every other field keeps the NoiseSettings default unless a test
// overwrites it.
NoiseSettings settings(NoiseType type, bool stereo = false, float tone = 1000.f) {
    NoiseSettings s;
    s.type = type;
    s.stereo = stereo;
    s.tone = tone;
    return s;
}

TEST(NoiseGenerator, MonoCopiesLeftAndLeavesTheRightSourceUntouched) {
    for (const NoiseType type : {NoiseType::White, NoiseType::Pink, NoiseType::Brown, NoiseType::Velvet}) {
        NoiseGenerator mono_first(48000.f);
        mono_first.allocate_metal_lines();
        const Stereo mono = render(mono_first, settings(type, false), 256);
        EXPECT_EQ(mono.left, mono.right) << int(type);
        EXPECT_GT(test::peak(mono.left), 0.f) << int(type);

        // The right source did not advance: its first stereo block matches a
        // fresh generator's.
        NoiseGenerator fresh(48000.f);
        fresh.allocate_metal_lines();
        // mono_first already rendered 256 mono frames. If its right channel still matches a fresh
        // generator's first stereo block, mono rendering did not consume the right source.
        const Stereo after_mono = render(mono_first, settings(type, true), 256);
        const Stereo first_stereo = render(fresh, settings(type, true), 256);
        EXPECT_EQ(after_mono.right, first_stereo.right) << int(type);
        // In stereo the two sources are independent, so the channels must differ.
        EXPECT_NE(first_stereo.left, first_stereo.right) << int(type);
    }
}

TEST(NoiseGenerator, VelvetImpulsesAreEvenlySpacedAtTheTone) {
    // 1000 Hz at 48 kHz: every 48 samples on the left, 48.144 on average on the right.
    NoiseGenerator gen(48000.f);
    gen.allocate_metal_lines();
    // 48000 samples at one impulse per 48 gives about 1000 impulses, hence the floor of 990 below.
    const Stereo out = render(gen, settings(NoiseType::Velvet, true, 1000.f), 48000);
    auto impulses = [](const std::vector<float>& x) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i] != 0.f) {
                // Velvet output is silence or a unit impulse of either sign.
                EXPECT_EQ(std::fabs(x[i]), 1.f);
                at.push_back(i);
            }
        }
        return at;
    };
    const auto left = impulses(out.left);
    const auto right = impulses(out.right);
    ASSERT_GE(left.size(), 990u);
    for (std::size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i] - left[i - 1], 48u);
    // Mean right-channel spacing is the span from first to last impulse divided by the number of
    // gaps.
    EXPECT_NEAR(double(right.back() - right.front()) / double(right.size() - 1), 48.144, 0.01);
    // Random signs, about as many of each.
    const double sum = std::accumulate(out.left.begin(), out.left.end(), 0.0);
    // With random signs the sum of the ±1 impulses stays well under their count; here it must stay
    // under a tenth of it.
    EXPECT_LT(std::fabs(sum), 0.1 * double(left.size()));
}

TEST(NoiseGenerator, PinkNoiseHasEqualPowerPerOctave) {
    // Pink: density falls as 1/f, so f x density is flat. Octave bands from
    // 100 Hz to 10 kHz must agree within 1 dB.
    NoiseGenerator gen(48000.f);
    gen.allocate_metal_lines();
    const Stereo out = render(gen, settings(NoiseType::Pink), 48000 * 10);
    std::vector<double> level_db;
    // Bands are 100-200, 200-400 and so on up to 6400-10000, where the min clamps the top; that
    // makes seven bands.
    for (double lo = 100.0; lo < 10000.0; lo *= 2.0) {
        const double hi = std::min(lo * 2.0, 10000.0);
        const double centre = std::sqrt(lo * hi);
        // Multiplying by the geometric band centre (about 141 Hz for 100-200) turns a 1/f density
        // into a flat value per band.
        level_db.push_back(10.0 *
                           std::log10(centre * test::mean_band_power(out.left, lo, hi, 48000.0, 4096, 6)));
    }
    const double mean = std::accumulate(level_db.begin(), level_db.end(), 0.0) / double(level_db.size());
    for (std::size_t i = 0; i < level_db.size(); ++i) EXPECT_NEAR(level_db[i], mean, 1.0) << "octave " << i;
    EXPECT_LE(test::peak(out.left), 1.f);
}

TEST(NoiseGenerator, BrownNoiseFallsSixDecibelsPerOctave) {
    NoiseGenerator gen(48000.f);
    gen.allocate_metal_lines();
    const Stereo out = render(gen, settings(NoiseType::Brown), 48000 * 10);
    const double p1 = test::mean_band_power(out.left, 1800.0, 2200.0, 48000.0, 4096);
    const double p2 = test::mean_band_power(out.left, 3600.0, 4400.0, 48000.0, 4096);
    // The 4 kHz band sits one octave above the 2 kHz band. A 1/f² density gives a power ratio of
    // 4, which is about 6 dB.
    EXPECT_NEAR(10.0 * std::log10(p1 / p2), 6.0, 1.0);
    EXPECT_LE(test::peak(out.left), 1.f);
}

TEST(NoiseGenerator, MetallicCombRingsAtItsClampedPeriod) {
    struct Case {
        float tone;
        std::size_t period;
    };
    // 48 kHz: 1000 Hz is 48 samples; 10 Hz would be 4,800 and stops at 4,000;
    // 100 kHz would be under 1 and stops at 2.
    for (const Case c : {Case{1000.f, 48}, Case{10.f, 4000}, Case{100000.f, 2}}) {
        NoiseGenerator gen(48000.f);
        gen.allocate_metal_lines();
        NoiseSettings s = settings(NoiseType::Metallic, false, c.tone);
        s.feedback = 0.9f;
        s.damping = 0.f;
        const Stereo out = render(gen, s, 48000);
        // Drops the first 16000 samples so the comb has built up before the period is measured.
        const std::span<const float> tail = std::span(out.left).subspan(16000);
        EXPECT_GT(test::autocorrelation(tail, c.period), 0.3) << c.tone;
        // Five samples away from the period the correlation must be near zero, so the peak sits at
        // the period itself and is not just broad smoothing.
        EXPECT_LT(std::fabs(test::autocorrelation(tail, c.period + 5)), 0.2) << c.tone;
        EXPECT_EQ(out.left, out.right) << "mono: both lines share input and period";
    }
}

TEST(NoiseGenerator, MetallicStaysWithinFullScaleForAnyFeedback) {
    // Covers negative, unity and huge feedback. Each one must keep both channels within ±1 and the
    // left channel finite.
    for (const float feedback : {-50.f, -1.f, 1.f, 50.f, 1e6f}) {
        NoiseGenerator gen(48000.f);
        gen.allocate_metal_lines();
        NoiseSettings s = settings(NoiseType::Metallic, true, 300.f);
        s.feedback = feedback;
        s.damping = 0.2f;
        const Stereo out = render(gen, s, 9600);
        EXPECT_LE(test::peak(out.left), 1.f) << feedback;
        EXPECT_LE(test::peak(out.right), 1.f) << feedback;
        EXPECT_TRUE(test::all_finite(out.left));
    }
}

// Cell i holds i, so a played value names the source position it came from.
std::shared_ptr<const std::vector<float>> ramp_sample(std::size_t n) {
    auto data = std::make_shared<std::vector<float>>(n);
    std::iota(data->begin(), data->end(), 0.f);
    return data;
}

TEST(NoiseGenerator, SamplePlaysItsWindowResampledToTheVoiceRate) {
    struct Case {
        const char* what;
        float source_rate, start, length;
        bool has_end;
        float end;
        float first_value, step;  // of the playback through the ramp 0, 1, 2, ...
        std::size_t audible;      // samples before silence
    };
    // 96 kHz into 48 kHz steps 2 per sample, so 1000 / 2 = 500 audible samples. Start 50 % of 1000
    // begins at 500 and leaves 500. End 30 with start 10 plays positions 100 to 299, which is 200
    // samples.
    const Case cases[] = {
        {"96 kHz sample in a 48 kHz voice steps 2 per sample", 96000.f, 0.f, 100.f, false, 100.f, 0.f, 2.f,
         500},
        {"start 50 % plays the second half", 48000.f, 50.f, 100.f, false, 100.f, 500.f, 1.f, 500},
        {"an explicit end before the start plays nothing", 48000.f, 50.f, 100.f, true, 25.f, 0.f, 0.f, 0},
        {"an explicit end replaces the length", 48000.f, 10.f, 100.f, true, 30.f, 100.f, 1.f, 200},
    };
    for (const Case& c : cases) {
        NoiseGenerator gen(48000.f);
        gen.allocate_metal_lines();
        const auto previous = gen.exchange_sample(ramp_sample(1000), c.source_rate);
        EXPECT_EQ(previous, nullptr);
        NoiseSettings s = settings(NoiseType::Sample, true);
        s.sample_start = c.start;
        s.sample_length = c.length;
        s.has_end = c.has_end;
        s.sample_end = c.end;
        const Stereo out = render(gen, s, 1200);
        EXPECT_EQ(out.left, out.right) << c.what;
        std::size_t audible = 0;
        // Counts the leading audible samples. Sample 0 counts even when it reads ramp value 0, and
        // the loop does not run when no sound is expected.
        while (audible < out.left.size() && (out.left[audible] != 0.f || audible == 0) && c.audible > 0)
            ++audible;
        EXPECT_EQ(audible, c.audible) << c.what;
        for (std::size_t i = 0; i < c.audible; ++i) {
            ASSERT_FLOAT_EQ(out.left[i], c.first_value + c.step * float(i)) << c.what << " at " << i;
        }
        // After the window ends, every remaining sample must be exactly zero.
        for (std::size_t i = c.audible; i < out.left.size(); ++i) ASSERT_EQ(out.left[i], 0.f) << c.what;
    }
}

TEST(NoiseGenerator, SamplePitchAndNotePitchScaleTheStep) {
    NoiseGenerator gen(48000.f);
    gen.allocate_metal_lines();
    (void)gen.exchange_sample(ramp_sample(4000), 48000.f);
    NoiseSettings s = settings(NoiseType::Sample);
    s.sample_pitch = -12.f;  // half speed ...
    s.rate_factor = 3.f;     // ... times three
    const Stereo out = render(gen, s, 100);
    // Half speed times three steps 1.5 per sample, so sample 10 reads position 15.
    EXPECT_FLOAT_EQ(out.left[10], 15.f);
    // A note start plays from the start again.
    gen.restart_sample();
    // After restart_sample the first rendered frame reads position 0 again.
    EXPECT_EQ(render(gen, s, 1).left[0], 0.f);
}

TEST(NoiseGenerator, ExchangingTheSampleHandsBackTheOldData) {
    NoiseGenerator gen(48000.f);
    gen.allocate_metal_lines();
    const auto first = ramp_sample(10);
    (void)gen.exchange_sample(first, 44100.f);
    // Exchanging hands back the pointer it held; with nullptr loaded, Sample renders silence.
    const auto returned = gen.exchange_sample(nullptr, 44100.f);
    EXPECT_EQ(returned, first);
    const Stereo out = render(gen, settings(NoiseType::Sample), 64);
    EXPECT_EQ(test::peak(out.left), 0.f);
}

TEST(NoiseGenerator, KarplusStrongTypeRendersSilence) {
    NoiseGenerator gen(48000.f);
    gen.allocate_metal_lines();
    // The buffers start at 0.7, so a zero peak proves the render overwrote both channels rather
    // than leaving them untouched.
    Stereo out{std::vector<float>(64, 0.7f), std::vector<float>(64, 0.7f)};
    gen.render(out.left, out.right, settings(NoiseType::KarplusStrong, true));
    EXPECT_EQ(test::peak(out.left), 0.f);
    EXPECT_EQ(test::peak(out.right), 0.f);
}

}  // namespace
}  // namespace varek::noise_generator_test
