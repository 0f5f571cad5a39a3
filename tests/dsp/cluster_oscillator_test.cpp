/*
 * Tests ClusterOscillator, which sums partials at fixed frequency ratios chosen by a set and
 * averages them per sample: the number of partials sounding, how spread stretches each ratio, the
 * sum of square partials, and reset restarting every phase.
 */
#include "dsp/cluster_oscillator.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/dsp_probe.h"

namespace varek::cluster_oscillator_test {
namespace {

constexpr float RATE = 48000.f;

std::vector<float> render(ClusterOscillator& osc, float freq, float spread, ClusterSet set, ClusterWave wave,
                          std::size_t frames) {
    std::vector<float> out(frames);
    // One call per sample; phases advance with each call, which the reset test relies on.
    for (float& v : out) v = osc.next_sample(freq, spread, set, wave);
    return out;
}

TEST(ClusterOscillator, TwoGamelanPartialsPlayOnlyTheFundamentalAndTheSecondRatioAtHalfLevel) {
    ClusterOscillator osc;
    osc.set_sample_rate(RATE);
    osc.set_partial_count(2);
    const auto x = render(osc, 200.f, 0.f, ClusterSet::Gamelan, ClusterWave::Sine, 48000);
    EXPECT_NEAR(test::goertzel_amplitude(x, 200.0, RATE), 0.5, 0.005);
    // 464 Hz is 200 × 2.32, the second ratio's place.
    EXPECT_NEAR(test::goertzel_amplitude(x, 464.0, RATE), 0.5, 0.005);
    // Two half-level sines carry all of the energy: nothing else sounds.
    EXPECT_NEAR(test::rms(x), 0.5, 0.002);
    EXPECT_LT(test::goertzel_amplitude(x, 714.0, RATE), 0.002);  // the third ratio, 3.57
}

TEST(ClusterOscillator, SpreadStretchesEachRatioByATenthOfItsDistanceFromTwo) {
    // Spread 1 on the 808 set: ratio r becomes r x (1 + (r - 2) x 0.1).
    ClusterOscillator osc;
    osc.set_sample_rate(RATE);
    const float f = 100.f;
    // No partial count is set here, and each ratio is expected at 1/6 of full level.
    const auto x = render(osc, f, 1.f, ClusterSet::Classic808, ClusterWave::Sine, 96000);
    for (float r : CLUSTER_RATIOS[0]) {
        const double stretched = f * r * (1.0 + (r - 2.0) * 0.1);
        EXPECT_NEAR(test::goertzel_amplitude(x, stretched, RATE), 1.0 / 6.0, 0.004) << "ratio " << r;
    }
    EXPECT_NEAR(test::goertzel_amplitude(x, 90.0, RATE), 1.0 / 6.0, 0.004);  // 1.0 -> 0.9
    // For ratio 3.9027 the factor is 1 + (3.9027 - 2) × 0.1 = 1.19027, moving 390.27 Hz upward.
    EXPECT_NEAR(test::goertzel_amplitude(x, 390.27 * 1.19027, RATE), 1.0 / 6.0, 0.004);
    EXPECT_LT(test::goertzel_amplitude(x, 390.27, RATE), 0.004);  // the unstretched place is empty
}

TEST(ClusterOscillator, SquarePartialsSumToTheAverageOfSquares) {
    ClusterOscillator osc;
    osc.set_sample_rate(RATE);
    osc.set_partial_count(3);
    const auto x = render(osc, 300.f, 0.f, ClusterSet::Cymbal, ClusterWave::Square, 4800);
    for (float v : x) {
        // Each sample is the mean of three +-1 values.
        const float sum = v * 3.f;
        // Three ±1 values sum to -3, -1, 1 or 3, always a whole odd number.
        ASSERT_NEAR(sum, std::round(sum), 1e-5f);
        ASSERT_EQ(int(std::round(sum)) % 2 != 0, true);
    }
    // A unit square's fundamental has amplitude 4/π; averaged over three partials only the 300 Hz
    // one counts, giving 4/(3π) ≈ 0.424.
    EXPECT_NEAR(test::goertzel_amplitude(x, 300.0, RATE), 4.0 / (3.0 * 3.14159265), 0.01);
}

TEST(ClusterOscillator, ResetRestartsEveryPartialAtPhaseZero) {
    ClusterOscillator osc;
    osc.set_sample_rate(RATE);
    const auto first = render(osc, 523.f, 0.3f, ClusterSet::Cymbal, ClusterWave::Sine, 256);
    // Runs 1000 more samples so the phases move away from where the first render began.
    render(osc, 523.f, 0.3f, ClusterSet::Cymbal, ClusterWave::Sine, 1000);
    osc.reset();
    EXPECT_EQ(render(osc, 523.f, 0.3f, ClusterSet::Cymbal, ClusterWave::Sine, 256), first);
}

}  // namespace
}  // namespace varek::cluster_oscillator_test
