// The macro oscillator's state rules: shape changes, note-start reset, hard
// sync, bad input, and the two guards that keep extreme settings sane.

#include "dsp/braids_osc/braids_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/braids_osc/braids_blocks.h"
#include "support/dsp_probe.h"
#include "support/pitch_probe.h"

namespace varek::braids_oscillator_test {
namespace {

constexpr float RATE = 48000.f;
constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
// 375 Hz at 48 kHz: an increment of exactly 2^-7, so phases land on exact values.
constexpr float EXACT_FREQ = 375.f;
constexpr float EXACT_INC = 1.f / 128.f;

std::vector<float> run(BraidsOscillator& osc, BraidsWave shape, float freq, float timbre, float color,
                       std::size_t frames, float sync = 1.f) {
    std::vector<float> out(frames);
    for (float& v : out) v = osc.next_sample(shape, freq, RATE, timbre, color, sync);
    return out;
}

TEST(BraidsOscillator, ChangingShapeClearsTheMemoriesButKeepsThePhases) {
    BraidsOscillator osc;
    run(osc, BraidsWave::FeedFm, 440.f, 0.7f, 0.5f, 1000);
    const BraidsState before = osc.state();
    ASSERT_NE(before.feedback, 0.f);

    // The chaos shape starts from feedback 0, so its ratio is 1, on the old phases.
    const float y = osc.next_sample(BraidsWave::ChaosFm, 440.f, RATE, 0.7f, 0.5f, 1.f);
    const float inc = 440.f / RATE;
    float carrier = before.phase + inc;
    float modulator = before.phase2 + inc;
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
    EXPECT_FLOAT_EQ(osc.state().phase, carrier);
    EXPECT_FLOAT_EQ(osc.state().phase2, modulator);
    EXPECT_NEAR(y, std::sin(TWO_PI * carrier + 6.f * 0.7f * std::sin(TWO_PI * modulator)), 1e-5f);
}

TEST(BraidsOscillator, NoteStartResetRestartsEverythingButTheAttractor) {
    BraidsOscillator osc;
    run(osc, BraidsWave::Lorenz, 440.f, 0.3f, 0.f, 500);
    run(osc, BraidsWave::Grain, 440.f, 0.3f, 0.5f, 3000);
    const BraidsAttractor attractor = osc.state().attractor;
    osc.reset();
    EXPECT_EQ(osc.state().rng, BRAIDS_RNG_SEED);
    EXPECT_EQ(osc.state().phase, 0.f);
    EXPECT_EQ(osc.state().last_shape, BraidsWave::CSaw);
    EXPECT_EQ(osc.state().attractor.x, attractor.x);
    EXPECT_EQ(osc.state().attractor.z, attractor.z);

    // Every note of a noise shape starts the same noise sequence ...
    BraidsOscillator fresh;
    EXPECT_EQ(run(osc, BraidsWave::TwinPk, 300.f, 0.5f, 0.5f, 512),
              run(fresh, BraidsWave::TwinPk, 300.f, 0.5f, 0.5f, 512));
    // ... while the attractor carries on from where the last note left it.
    BraidsOscillator other;
    osc.reset();
    EXPECT_NE(run(osc, BraidsWave::Lorenz, 440.f, 0.3f, 0.f, 64),
              run(other, BraidsWave::Lorenz, 440.f, 0.3f, 0.f, 64));
}

TEST(BraidsOscillator, HardSyncRestartsTheSlaveOnEveryMasterCycle) {
    BraidsOscillator osc;
    const auto x = run(osc, BraidsWave::CSaw, EXACT_FREQ, 0.f, 0.5f, 1024, 1.5f);
    // Slave at 1.5 x the master, restarted whenever the master wraps (at
    // sample 127 and every 128 samples after): 1.5 cycles per master period.
    for (std::size_t n = 0; n < x.size(); ++n) {
        const std::size_t steps = n < 127 ? n + 1 : (n - 127) % 128 + 1;
        const float cycles = 1.5f * float(steps) * EXACT_INC;
        ASSERT_FLOAT_EQ(x[n], 2.f * (cycles - std::floor(cycles)) - 1.f) << "sample " << n;
    }

    // A ratio of 1.001 or less is no sync at all.
    BraidsOscillator unsynced;
    const auto plain = run(unsynced, BraidsWave::CSaw, 440.f, 0.f, 0.5f, 4800, 1.001f);
    EXPECT_EQ(unsynced.state().sync_phase, 0.f);
    EXPECT_NEAR(test::autocorrelation_period(plain, 80, 150), RATE / 440.f, 0.1);
}

TEST(BraidsOscillator, StrongSyncKeepsThePhaseInsideTheTable) {
    // Sync 16 at 5 kHz moves the slave by more than a cycle per sample.
    for (BraidsWave shape : {BraidsWave::WTable, BraidsWave::WLine, BraidsWave::WMap, BraidsWave::CSaw,
                             BraidsWave::Grain, BraidsWave::ResBp}) {
        BraidsOscillator osc;
        for (int n = 0; n < 4800; ++n) {
            const float y = osc.next_sample(shape, 5000.f, RATE, 0.6f, 0.4f, 16.f);
            ASSERT_TRUE(std::isfinite(y));
            ASSERT_GE(osc.state().phase, 0.f);
            ASSERT_LT(osc.state().phase, 1.f) << "shape " << int(shape) << " sample " << n;
            for (const BraidsGrain& g : osc.state().grains) ASSERT_LT(g.phase, 1.f);
        }
    }
}

TEST(BraidsOscillator, ABadInputGivesOneSilentSampleAndNoLastingHarm) {
    struct Case {
        BraidsWave shape;
        float freq, timbre, color, sync;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {BraidsWave::Lorenz, 440.f, nan, 0.f, 1.f},
        {BraidsWave::CSaw, nan, 0.5f, 0.5f, 1.f},
        {BraidsWave::FeedFm, 440.f, 0.5f, nan, 1.f},
        {BraidsWave::WTable, 440.f, 0.5f, 0.5f, inf},
    };
    for (const Case& c : cases) {
        BraidsOscillator osc;
        run(osc, c.shape, 440.f, 0.5f, 0.5f, 100);
        EXPECT_EQ(osc.next_sample(c.shape, c.freq, RATE, c.timbre, c.color, c.sync), 0.f);
        EXPECT_EQ(osc.state().feedback, 0.f);
        const auto after = run(osc, c.shape, 440.f, 0.5f, 0.5f, 4800);
        EXPECT_TRUE(test::all_finite(after)) << "shape " << int(c.shape);
        EXPECT_GT(test::rms(after), 0.05) << "shape " << int(c.shape);
    }
}

TEST(BraidsOscillator, BuzzAtPhaseZeroTakesTheLimitInsteadOfDividingByZero) {
    BraidsOscillator osc;
    const auto x = run(osc, BraidsWave::Buzz, EXACT_FREQ, 0.5f, 0.3f, 128);
    EXPECT_EQ(x[127], 0.75f);  // phase exactly 0: b = 1, times 0.75 + 0.25 sin(0)
}

TEST(BraidsOscillator, GrainReplacesTheQuietestGrainAndTheLowestOfEqualOnes) {
    BraidsOscillator osc;
    // Timbre 0: a new grain every 2400 samples (50 ms at 48 kHz).
    const float decay = std::exp(-6.f / 2400.f);
    run(osc, BraidsWave::Grain, 200.f, 0.f, 0.f, 2400);
    EXPECT_FLOAT_EQ(osc.state().grains[0].amplitude, decay);
    EXPECT_EQ(osc.state().grains[1].amplitude, 0.f);
    run(osc, BraidsWave::Grain, 200.f, 0.f, 0.f, 2400);
    EXPECT_FLOAT_EQ(osc.state().grains[1].amplitude, decay);
    run(osc, BraidsWave::Grain, 200.f, 0.f, 0.f, 2 * 2400);
    EXPECT_FLOAT_EQ(osc.state().grains[3].amplitude, decay);
    // All four sound; the fifth replaces the oldest, quietest one.
    run(osc, BraidsWave::Grain, 200.f, 0.f, 0.f, 2400);
    EXPECT_FLOAT_EQ(osc.state().grains[0].amplitude, decay);
    EXPECT_LT(osc.state().grains[1].amplitude, osc.state().grains[3].amplitude);
}

TEST(BraidsResonator, RecursionIsUntouchedBelowAQuarterOfTheRateAndBoundedAbove) {
    // Impulse response: alpha / (1 + alpha), then each sample the previous one
    // times the feedback coefficient; above a quarter of the rate the
    // coefficient stays where it is at a quarter of the rate, -1 / (1 + alpha).
    struct Case {
        float fraction_of_rate;
        bool bounded;
    };
    const Case cases[] = {{0.01f, false}, {0.1f, false}, {0.24f, false}, {0.3f, true}, {0.45f, true}};
    constexpr float divisor = 2.f;
    for (const Case& c : cases) {
        const float w = TWO_PI * c.fraction_of_rate;
        const float alpha = std::sin(w) / divisor;
        const float design = (2.f * std::cos(w) - 1.f) / (1.f + alpha);
        const float expected = c.bounded ? -1.f / (1.f + alpha) : design;
        ASSERT_EQ(c.bounded, design < -1.f) << c.fraction_of_rate;
        float memory = 0.f;
        const float first = braids::resonator_step(c.fraction_of_rate * RATE, divisor, 1.f, memory, RATE);
        EXPECT_NEAR(first, alpha / (1.f + alpha), 1e-6f);
        float previous = first;
        for (int n = 0; n < 20; ++n) {
            const float y = braids::resonator_step(c.fraction_of_rate * RATE, divisor, 0.f, memory, RATE);
            EXPECT_NEAR(y / previous, expected, 1e-4f) << c.fraction_of_rate;
            previous = y;
        }
    }
}

TEST(BraidsResonator, NoiseExcitedShapesStayOffTheClampAtHighPitches) {
    // Above a quarter of the rate the unbounded recursion would pin the
    // output to the +-1.5 clamp within about a hundred samples.
    for (BraidsWave shape : {BraidsWave::TwinPk, BraidsWave::Particle, BraidsWave::VowelFof}) {
        for (float freq : {14400.f, 20000.f}) {
            BraidsOscillator osc;
            const auto x = run(osc, shape, freq, 0.f, 1.f, 48000);
            ASSERT_TRUE(test::all_finite(x));
            EXPECT_LT(test::peak(x), 1.5f) << "shape " << int(shape) << " at " << freq;
        }
    }
}

}  // namespace
}  // namespace varek::braids_oscillator_test
