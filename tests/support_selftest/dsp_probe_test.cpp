/*
 * Checks the probes against signals with known answers: a 0.5 amplitude sine, and a 100 Hz sine
 * whose period at 48 kHz is 480 samples.
 */
#include "support/dsp_probe.h"

#include <gtest/gtest.h>

namespace varek::test {
namespace {

TEST(DspProbe, GoertzelReadsTheAmplitudeOfASine) {
    const auto x = sine(1000.0, 48000.0, 4800, 0.5f);
    EXPECT_NEAR(goertzel_amplitude(x, 1000.0, 48000.0), 0.5, 0.005);
    EXPECT_LT(goertzel_amplitude(x, 3000.0, 48000.0), 0.001);
}

TEST(DspProbe, PeriodOfA100HzSineIs480SamplesAt48k) {
    const auto x = sine(100.0, 48000.0, 48000);
    EXPECT_NEAR(period_estimate(x), 480.0, 0.01);
    EXPECT_NEAR(mean(x), 0.0, 1e-4);
    // A unit sine's RMS is 1/√2 ≈ 0.7071.
    EXPECT_NEAR(rms(x), 0.7071, 1e-3);
}

}  // namespace
}  // namespace varek::test
