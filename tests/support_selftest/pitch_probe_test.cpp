#include "support/pitch_probe.h"

#include <gtest/gtest.h>

#include "support/dsp_probe.h"

namespace varek::test {
namespace {

TEST(PitchProbe, AutocorrelationFindsTheFractionalPeriodOfARichWave) {
    // A naive pulse with three edges per cycle defeats zero-crossing counting.
    std::vector<float> x(9600);
    double phase = 0.0;
    for (float& v : x) {
        v = phase < 0.2 ? 1.f : (phase < 0.5 ? -0.3f : (phase < 0.7 ? 0.6f : -0.7f));
        phase += 440.0 / 48000.0;
        if (phase >= 1.0) phase -= 1.0;
    }
    EXPECT_NEAR(autocorrelation_period(x, 60, 180), 48000.0 / 440.0, 0.5);
    EXPECT_NEAR(autocorrelation(sine(100.0, 48000.0, 4800), 480), 1.0, 1e-6);
}

}  // namespace
}  // namespace varek::test
