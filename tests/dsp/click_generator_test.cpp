/*
 * Exercises ClickGenerator, which adds a decaying click onto both channels of a stereo block: the
 * decay to -60 dB over the given duration at several rates, Off type or a tiny level leaving the
 * blocks unchanged without using up the decay, identical additive output on left and right, the
 * impulse type's opening and ring at the tune, and a restart while sounding.
 */
#include "dsp/click_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/dsp_probe.h"

namespace varek {
namespace {

// Samples the click sounds before it goes idle, one sample at a time.
std::size_t samples_until_idle(ClickGenerator& click, ClickType type, float duration_ms, std::size_t limit) {
    std::size_t n = 0;
    float l = 0.f, r = 0.f;
    // The limit ends the loop if the click never reports idle.
    while (!click.idle() && n < limit) {
        // One-sample spans, a 1000 Hz tune and full level; only the number of calls matters here.
        click.process(std::span(&l, 1), std::span(&r, 1), type, duration_ms, 1000.f, 1.f);
        ++n;
    }
    return n;
}

TEST(ClickGenerator, DecaysSixtyDecibelsOverItsDuration) {
    struct Case {
        float rate, duration_ms;
        double samples;
    };
    // Expected counts are rate × duration / 1000, e.g. 44100 × 5 / 1000 = 220.5; zero and negative
    // durations still sound for one sample.
    for (const Case c : {Case{48000.f, 10.f, 480.0}, Case{44100.f, 5.f, 220.5}, Case{48000.f, 0.f, 1.0},
                         Case{48000.f, -3.f, 1.0}}) {
        for (const ClickType type :
             {ClickType::Impulse, ClickType::NoiseBurst, ClickType::FmBurst, ClickType::Digital}) {
            ClickGenerator click(c.rate);
            click.start();
            EXPECT_NEAR(double(samples_until_idle(click, type, c.duration_ms, 100000)), c.samples, 1.0)
                << c.rate << " " << c.duration_ms << " ms";
        }
    }
}

TEST(ClickGenerator, OffOrQuietAddsNothingAndKeepsTheDecay) {
    struct Case {
        ClickType type;
        float level;
    };
    for (const Case c : {Case{ClickType::Off, 1.f}, Case{ClickType::Impulse, 0.001f}}) {
        ClickGenerator click(48000.f);
        click.start();
        std::vector<float> left(64, 0.25f), right(64, -0.25f);
        click.process(left, right, c.type, 10.f, 1000.f, c.level);
        EXPECT_EQ(left, std::vector<float>(64, 0.25f));
        EXPECT_EQ(right, std::vector<float>(64, -0.25f));
        // 64 samples went through before this, yet a full 480 remain, so neither case advanced the
        // decay.
        EXPECT_NEAR(double(samples_until_idle(click, ClickType::Impulse, 10.f, 1000)), 480.0, 1.0);
    }
}

TEST(ClickGenerator, AddsTheSameClickToBothChannels) {
    for (const ClickType type :
         {ClickType::Impulse, ClickType::NoiseBurst, ClickType::FmBurst, ClickType::Digital}) {
        ClickGenerator click(48000.f);
        // A second generator started the same way puts the same click onto non-zero blocks, so its
        // output can be checked sample by sample.
        ClickGenerator onto_signal(48000.f);
        click.start();
        onto_signal.start();
        std::vector<float> left(512, 0.f), right(512, 0.f);
        click.process(left, right, type, 8.f, 1500.f, 0.7f);
        EXPECT_EQ(left, right) << int(type);
        EXPECT_GT(test::rms(left), 0.01) << int(type);
        // It adds to what the blocks already hold.
        std::vector<float> l2(512, 0.1f), r2(512, -0.3f);
        onto_signal.process(l2, r2, type, 8.f, 1500.f, 0.7f);
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_NEAR(l2[i], 0.1f + left[i], 1e-6f) << int(type) << " at " << i;
            // Right is compared with left[i] because the check above showed both channels hold the
            // same click.
            ASSERT_NEAR(r2[i], -0.3f + left[i], 1e-6f) << int(type) << " at " << i;
        }
    }
}

TEST(ClickGenerator, ImpulseOpensWithTwoFullScaleSamplesThenRingsAtTheTune) {
    ClickGenerator click(48000.f);
    click.start();
    std::vector<float> left(4800, 0.f), right(4800, 0.f);
    click.process(left, right, ClickType::Impulse, 100.f, 2400.f, 1.f);
    // Per-sample decay factor: 0.001 is -60 dB, reached over 4800 samples, which is 100 ms at 48
    // kHz.
    const float q = std::pow(0.001f, 1.f / 4800.f);
    // The first sample is the decayed amplitude itself (the blocker's memories are 0).
    EXPECT_FLOAT_EQ(left[0], q);
    EXPECT_GT(left[1], 0.9f);
    // Then a sine of amplitude 0.5 x the decay at 2,400 Hz (20 samples a cycle).
    const std::span<const float> ring = std::span(left).subspan(200, 400);
    EXPECT_NEAR(test::period_estimate(ring), 20.0, 0.1);
    EXPECT_LT(test::peak(ring), 0.5f);
}

TEST(ClickGenerator, RestartsFromFullAmplitudeWhileSounding) {
    ClickGenerator click(48000.f);
    click.start();
    // The 300-sample limit stops it partway through its 480-sample decay.
    samples_until_idle(click, ClickType::Digital, 10.f, 300);
    click.start();
    EXPECT_NEAR(double(samples_until_idle(click, ClickType::Digital, 10.f, 1000)), 480.0, 1.0);
}

}  // namespace
}  // namespace varek
