#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/master_compressor.h"
#include "dsp/master_limiter.h"
#include "support/dsp_probe.h"

namespace varek {
namespace {

// Gain in dB the compressor applies to a ±1 square (or any steady peak
// `level`) once its detector has settled.
double settled_gain_db(MasterCompressor& c, float level, std::size_t frames) {
    float l = 0.f;
    for (std::size_t i = 0; i < frames; ++i) {
        l = (i / 50) % 2 ? level : -level;
        float r = l;
        c.process(l, r);
    }
    return 20.0 * std::log10(std::fabs(l) / level);
}

TEST(MasterCompressor, ReducesAFullScaleSquareByThreeQuartersOfItsExcess) {
    MasterCompressor c(48000.f);
    c.set_params(-20.f, 4.f, 10.f, 100.f, 0.f);
    EXPECT_NEAR(settled_gain_db(c, 1.f, 48000), -15.0, 0.1);
    // Ratio 1 leaves the signal alone; makeup lifts a signal below the threshold.
    MasterCompressor plain(48000.f);
    plain.set_params(-20.f, 1.f, 10.f, 100.f, 0.f);
    EXPECT_NEAR(settled_gain_db(plain, 1.f, 4800), 0.0, 1e-6);
    MasterCompressor makeup(48000.f);
    makeup.set_params(-20.f, 4.f, 10.f, 100.f, 6.f);
    EXPECT_NEAR(settled_gain_db(makeup, 0.05f, 48000), 6.0, 0.01);
}

TEST(MasterCompressor, AttackTakesTheSameTimeAtEveryRate) {
    for (const float rate : {44100.f, 48000.f, 96000.f}) {
        MasterCompressor c(rate);
        c.set_params(-60.f, 2.f, 10.f, 100.f, 0.f);
        // 10 ms into a step from silence the detector is at 1 - 1/e.
        for (int i = 0; i < int(rate * 0.01f); ++i) {
            float l = 1.f;
            float r = 1.f;
            c.process(l, r);
        }
        EXPECT_NEAR(c.envelope(), 1.0 - std::exp(-1.0), 0.002) << rate;
    }
}

TEST(MasterLimiter, NoSampleOfALoudNoiseLeavesAboveTheCeiling) {
    MasterLimiter limiter(48000.f);
    limiter.set_params(-0.1f, 100.f);
    test::SeededRandom random(7);
    float loudest = 0.f;
    for (int i = 0; i < 48000; ++i) {
        // +20 dB: peaks up to 10.
        float l = random.uniform(-10.f, 10.f);
        float r = random.uniform(-10.f, 10.f);
        limiter.process(l, r);
        loudest = std::max({loudest, std::fabs(l), std::fabs(r)});
    }
    // 10^(-0.1 / 20) = 0.988553; a reduced sample may round one step above.
    EXPECT_LE(loudest, 0.988553f + 1e-6f);
    EXPECT_GT(loudest, 0.98f);
}

TEST(MasterLimiter, APeakIsCaughtInItsOwnSampleAndTheGainRecoversWithTheRelease) {
    for (const float rate : {44100.f, 48000.f}) {
        MasterLimiter limiter(rate);
        limiter.set_params(-0.1f, 100.f);
        float l = 2.f;
        float r = -0.5f;
        limiter.process(l, r);
        EXPECT_NEAR(l, 0.988553f, 1e-6f);
        EXPECT_NEAR(r, -0.988553f / 4.f, 1e-6f);
        // A steady 0.5 afterwards: the detector falls from 2 toward 0.5 with
        // the 100 ms time constant and lets go of the signal once it is
        // below the ceiling: when 1.5 e^(-t/0.1) = 0.4886, t = 112.2 ms.
        int released = 0;
        for (int i = 1; i < int(rate); ++i) {
            float x = 0.5f;
            float y = 0.5f;
            limiter.process(x, y);
            if (x == 0.5f) {
                released = i;
                break;
            }
        }
        EXPECT_NEAR(double(released) / rate * 1000.0, 112.2, 0.2) << rate;
    }
}

TEST(MasterDynamics, ABrokenSampleDoesNotHoldTheGainDown) {
    MasterCompressor c(48000.f);
    c.set_params(-20.f, 4.f, 10.f, 100.f, 0.f);
    MasterLimiter limiter(48000.f);
    limiter.set_params(-0.1f, 100.f);
    float l = std::nanf("");
    float r = std::numeric_limits<float>::infinity();
    c.process(l, r);
    limiter.process(l, r);
    EXPECT_EQ(c.envelope(), 0.f);
    EXPECT_EQ(limiter.envelope(), 0.f);
    float x = 0.01f;
    float y = 0.01f;
    c.process(x, y);
    limiter.process(x, y);
    EXPECT_EQ(x, 0.01f);
}

}  // namespace
}  // namespace varek
