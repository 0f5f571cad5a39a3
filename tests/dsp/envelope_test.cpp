/*
 * Checks Envelope timing by measuring its rendered output at 48 kHz, so that every time setting
 * maps to an exact sample count. Each envelope is built with make_envelope, which assigns the
 * times and then calls set_times. It is then started and driven through render in 64-sample
 * blocks, the way the voice drives it. The assertions locate a peak, the first silent sample or
 * the burst onsets, and also check stage, level and idle(). The last test drives the same setups
 * through process_together and through process, and requires identical bits, levels and stages
 * from both.
 */
#include "dsp/envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace varek::envelope_test {
namespace {

// At this rate 1 ms is 48 samples and 0.1 s is 4800, which gives the expected sample counts below.
constexpr float RATE = 48000.f;

// All time fields are assigned before set_times so the derived steps use them. Tests that change
// one_shot or retrigger afterwards do so without another set_times call. The default release of
// 0.2 s is 9600 samples.
Envelope make_envelope(EnvelopeShape shape, float attack, float decay, float sustain, float release = 0.2f) {
    Envelope env(RATE);
    env.shape = shape;
    env.attack = attack;
    env.decay = decay;
    env.sustain = sustain;
    env.release = release;
    env.set_times();
    return env;
}

// State carries over from one process call to the next, and the last block is shorter when n is
// not a multiple of 64: 200 samples are three blocks of 64 and one of 8.
std::vector<float> render(Envelope& env, std::size_t n) {
    std::vector<float> out(n);
    // Blocks of 64, as the voice renders.
    for (std::size_t i = 0; i < n; i += 64)
        env.process(std::span(out).subspan(i, std::min<std::size_t>(64, n - i)));
    return out;
}

// Needs a sample exactly equal to 1.f, and returns out.size() when no sample reaches full level.
std::size_t first_index_of_peak(const std::vector<float>& out) {
    return std::size_t(std::find(out.begin(), out.end(), 1.f) - out.begin());
}

// Index of the first sample that reads 0 at or after `from`.
std::size_t first_silent_after(const std::vector<float>& out, std::size_t from) {
    for (std::size_t i = from; i < out.size(); ++i) {
        if (out[i] == 0.f) return i;
    }
    // Returning the size means "never silent", so the NEAR comparisons below fail with a large gap
    // rather than a small one.
    return out.size();
}

TEST(Envelope, AttackReachesFullLevelInItsTimeThenDecays) {
    struct Case {
        float attack;
        std::size_t latest_peak_index;
    };
    // 1 ms at 48 kHz is 48 samples; an attack shorter than one sample peaks at once.
    for (const Case c : {Case{0.001f, 48}, Case{1e-6f, 0}}) {
        Envelope env = make_envelope(EnvelopeShape::Exp, c.attack, 0.1f, 0.f);
        env.start();
        const auto out = render(env, 200);
        const std::size_t peak = first_index_of_peak(out);
        EXPECT_LE(peak, c.latest_peak_index) << "attack " << c.attack;
        // Twenty samples past the peak the level must already be below 1, which shows the decay
        // took over instead of holding at full level.
        EXPECT_LT(out[peak + 20], 1.f) << "attack " << c.attack;
        // is_sorted accepts equal neighbours, so the attack may hold a value but never fall before
        // the peak.
        EXPECT_TRUE(std::is_sorted(out.begin(), out.begin() + long(peak) + 1))
            << "attack rises monotonically";
    }
}

// With zero attack the peak is sample 0, and a 0.1 s decay puts 0.01 of full level 4800 samples
// later.
TEST(Envelope, ExponentialDecayFallsToOnePercentInItsTime) {
    Envelope env = make_envelope(EnvelopeShape::Exp, 0.f, 0.1f, 0.f);
    env.start();
    const auto out = render(env, 12000);
    const std::size_t peak = first_index_of_peak(out);
    ASSERT_EQ(peak, 0u);
    EXPECT_NEAR(out[peak + 4800], 0.01f, 0.0001f);
}

TEST(Envelope, DecayWithoutSustainEndsAfterItsShapesTime) {
    struct Case {
        EnvelopeShape shape;
        std::size_t samples_after_peak;  // 1.5 x decay for Exp (0.01^1.5 = 0.001), 1 x for Linear
    };
    for (const Case c : {Case{EnvelopeShape::Exp, 7200}, Case{EnvelopeShape::Linear, 4800}}) {
        Envelope env = make_envelope(c.shape, 0.f, 0.1f, 0.f);
        env.start();
        const auto out = render(env, 12000);
        // Starting at 1 skips the peak at sample 0. Exp ends at 0.01^(7200/4800) = 0.001, and
        // Linear reaches 0 exactly at 4800. Two samples of slack are allowed.
        const std::size_t end = first_silent_after(out, 1);
        EXPECT_NEAR(double(end), double(c.samples_after_peak), 2.0) << "shape " << int(c.shape);
        EXPECT_TRUE(env.idle());
    }
}

TEST(Envelope, DecayStopsAtSustainOrReleasesFromItWhenOneShot) {
    for (const bool one_shot : {false, true}) {
        // A 0.01 s decay is 480 samples, so the first 2000 samples cover the whole fall to the 0.5
        // sustain.
        Envelope env = make_envelope(EnvelopeShape::Exp, 0.f, 0.01f, 0.5f, 0.05f);
        env.one_shot = one_shot;
        env.start();
        const auto out = render(env, 9600);
        // This is only asserted in the looping case, where the level must never dip below the
        // sustain.
        const float min_level_after_decay = *std::min_element(out.begin(), out.begin() + 2000);
        if (one_shot) {
            EXPECT_TRUE(env.idle());
            EXPECT_EQ(out.back(), 0.f);
        } else {
            // When not one-shot, the envelope holds at exactly 0.5 in Sustain for the rest of the
            // 9600 samples.
            EXPECT_EQ(env.stage, EnvelopeStage::Sustain);
            EXPECT_EQ(out.back(), 0.5f);
            EXPECT_EQ(min_level_after_decay, 0.5f);
        }
    }
}

TEST(Envelope, ReleaseGoesIdleWhenTheLevelFirstDropsToOneThousandth) {
    struct Case {
        EnvelopeShape shape;
        float release_seconds;
        float step;  // a linear release's drop per sample, as the voice and choke write it
        double expected_samples;
        double tolerance;
    };
    // Exp from 0.5 over 0.2 s: 0.5 x 0.01^(n / 9600) <= 0.001 at n = 12,955.1.
    // Linear choke from 0.5 in 5 ms: 240 samples.
    const Case cases[] = {
        {EnvelopeShape::Exp, 0.2f, 0.f, 12955.0, 2.0},
        {EnvelopeShape::Linear, 0.2f, 0.5f / 240.f, 240.0, 1.0},
    };
    for (const Case c : cases) {
        // A 1 ms decay is 48 samples, so after 1000 samples the envelope is sitting at the 0.5
        // sustain, as the assertions below require.
        Envelope env = make_envelope(c.shape, 0.f, 0.001f, 0.5f, c.release_seconds);
        env.start();
        render(env, 1000);
        ASSERT_EQ(env.stage, EnvelopeStage::Sustain);
        ASSERT_EQ(env.level, 0.5f);
        // The step is 0 for Exp and 0.5 / 240 for Linear, so the linear case drops to 0 in exactly
        // 240 samples. Silence is then counted from the first released sample.
        env.enter_release(c.step);
        const auto out = render(env, 20000);
        EXPECT_NEAR(double(first_silent_after(out, 0)), c.expected_samples, c.tolerance) << int(c.shape);
        EXPECT_TRUE(env.idle());
    }
}

TEST(Envelope, ReleaseLeavesAnIdleEnvelopeIdle) {
    Envelope env = make_envelope(EnvelopeShape::Linear, 0.01f, 0.1f, 0.5f);
    // The envelope was never started, so entering release must not wake it, and all 64 rendered
    // samples read 0.
    env.enter_release(0.01f);
    EXPECT_TRUE(env.idle());
    const auto out = render(env, 64);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.f);
}

TEST(Envelope, WithoutRetriggerARunningEnvelopeCarriesOn) {
    Envelope env = make_envelope(EnvelopeShape::Linear, 0.01f, 0.1f, 0.5f);
    env.retrigger = false;
    env.start();
    // With a 480-sample attack, sample 1000 falls inside the 0.1 s decay, hence the Decay stage
    // expected after the second start.
    render(env, 1000);
    const float level = env.level;
    env.start();
    EXPECT_EQ(env.level, level);
    EXPECT_EQ(env.stage, EnvelopeStage::Decay);
    env.retrigger = true;
    env.start();
    EXPECT_EQ(env.level, 0.f);
    EXPECT_EQ(env.stage, EnvelopeStage::Attack);
}

// Onsets of the clap's slaps: the start, and every sample after a reset to 0
// while the envelope is still rising again.
std::vector<std::size_t> burst_onsets(const std::vector<float>& out) {
    // Sample 0 always counts as the first onset. The loop stops one short of the end so that out[i
    // + 1] stays in range.
    std::vector<std::size_t> onsets{0};
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        if (out[i] == 0.f && out[i + 1] > 0.f) onsets.push_back(i);
    }
    return onsets;
}

TEST(Envelope, BurstRepeatsTheAttackLikeAClap) {
    struct Case {
        float attack;
        std::size_t bursts;
        double spacing_samples;
    };
    const Case cases[] = {
        {0.f, 4, 1200.0},   // 25 ms apart
        {0.05f, 6, 720.0},  // 15 ms apart, 3 + trunc(4 x 0.5) further bursts
        {0.1f, 8, 240.0},   // 5 ms apart
        {0.5f, 8, 240.0},   // longer attacks change nothing more
    };
    for (const Case c : cases) {
        Envelope env = make_envelope(EnvelopeShape::Burst, c.attack, 0.05f, 0.f);
        env.start();
        const auto out = render(env, 48000);
        const auto onsets = burst_onsets(out);
        ASSERT_EQ(onsets.size(), c.bursts) << "attack " << c.attack;
        for (std::size_t i = 1; i < onsets.size(); ++i) {
            EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), c.spacing_samples, 1.0) << "attack " << c.attack;
        }
        // Each slap rises to full level in about 2 ms (96 samples) and holds there.
        EXPECT_LT(out[onsets[0] + 90], 1.f);
        // The check is exact equality, so the slap must land on 1.f and hold it, not merely come
        // close.
        EXPECT_EQ(out[onsets[0] + 100], 1.f);
        EXPECT_TRUE(env.idle());
    }
}

// Envelopes run together give each the levels and the state it reaches on
// its own, whichever of them decays, ends, sustains or releases meanwhile.
TEST(Envelope, RunningTogetherGivesTheLevelsOfRunningAlone) {
    struct Setup {
        EnvelopeShape shape;
        float attack, decay, sustain;
        bool one_shot;
    };
    const Setup setups[] = {
        {EnvelopeShape::Exp, 0.f, 0.02f, 0.f, false},     {EnvelopeShape::Exp, 0.001f, 0.05f, 0.4f, true},
        {EnvelopeShape::Burst, 0.01f, 0.01f, 0.f, false}, {EnvelopeShape::Linear, 0.f, 0.03f, 0.2f, false},
        {EnvelopeShape::Exp, 0.f, 0.004f, 0.3f, false},
    };
    // Each setup is pushed into both vectors straight after start, so every pair begins from the
    // same state.
    std::vector<Envelope> together, alone;
    for (const Setup& s : setups) {
        Envelope env = make_envelope(s.shape, s.attack, s.decay, s.sustain, 0.01f);
        env.one_shot = s.one_shot;
        env.start();
        together.push_back(env);
        alone.push_back(env);
    }
    // Three and two at a time, as the voice runs them.
    for (std::size_t block = 0; block < 80; ++block) {
        // Block 30 starts at sample 1920. The fifth setup has long since settled on its 0.3
        // sustain by then, and both copies release with the same step.
        if (block == 30) {
            together[4].enter_release(0.002f);
            alone[4].enter_release(0.002f);
        }
        float got[5][64], expected[5][64];
        Envelope* const first[] = {&together[0], &together[1], &together[2]};
        float* const first_out[] = {got[0], got[1], got[2]};
        // process_together takes parallel arrays of envelope pointers and output pointers, and
        // renders the given number of samples for each pair.
        Envelope::process_together(first, first_out, 64);
        Envelope* const second[] = {&together[3], &together[4]};
        float* const second_out[] = {got[3], got[4]};
        Envelope::process_together(second, second_out, 64);
        for (std::size_t k = 0; k < 5; ++k) {
            alone[k].process(expected[k]);
            // memcmp compares bits, so even rounding differences between the joint and single
            // paths fail the test.
            EXPECT_EQ(0, std::memcmp(got[k], expected[k], sizeof got[k])) << k << " " << block;
            EXPECT_EQ(together[k].level, alone[k].level);
            EXPECT_EQ(together[k].stage, alone[k].stage);
        }
    }
}

}  // namespace
}  // namespace varek::envelope_test
