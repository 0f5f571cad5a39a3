// The library-free arctangent and sine against the exact functions, and the
// distortion's arctangent curves against the same curves through std::atan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/dc_blocker.h"
#include "dsp/distortion.h"
#include "dsp/fast_atan.h"
#include "dsp/fast_sine.h"
#include "dsp/halfband_oversampler.h"

namespace varek::fast_math_test {
namespace {

// Compares against std::atan in double over a dense linear sweep and a geometric sweep spanning
// sixty decades, keeping the worst absolute and worst relative error. The relative error is
// skipped at x = 0, where the exact value is zero.
TEST(FastAtan, FollowsTheArctangentToAFewFloatSteps) {
    double worst_abs = 0.0, worst_rel = 0.0;
    auto check = [&](float x) {
        const double exact = std::atan(double(x));
        const double error = std::fabs(double(fast_atan(x)) - exact);
        worst_abs = std::max(worst_abs, error);
        if (x != 0.f) worst_rel = std::max(worst_rel, error / std::fabs(exact));
    };
    // The float step accumulates rounding, so the points are not exact multiples of 0.00123; there
    // are about 488,000 of them.
    for (float x = -300.f; x <= 300.f; x += 0.00123f) check(x);  // across the three ranges, both signs
    // A factor of 1.001 from 1e-30 to 1e30 takes about 138,000 steps, and each one is checked with
    // both signs.
    for (float x = 1e-30f; x < 1e30f; x *= 1.001f) {
        check(x);
        check(-x);
    }
    // The bound 2e-7 is under twice float epsilon (about 1.19e-7).
    EXPECT_LT(worst_abs, 2e-7);
    EXPECT_LT(worst_rel, 2e-7);
    EXPECT_EQ(fast_atan(0.f), 0.f);
    // The sign of zero must pass through, so -0 gives -0.
    EXPECT_TRUE(std::signbit(fast_atan(-0.f)));
    EXPECT_FLOAT_EQ(fast_atan(std::numeric_limits<float>::infinity()), std::numbers::pi_v<float> / 2.f);
    EXPECT_FLOAT_EQ(fast_atan(-std::numeric_limits<float>::infinity()), -std::numbers::pi_v<float> / 2.f);
    EXPECT_TRUE(std::isnan(fast_atan(std::numeric_limits<float>::quiet_NaN())));
}

// The four-lane form gives each lane the bits of the scalar one, across the
// three ranges, at their borders, at the infinities and for NaN.
TEST(FastAtan, FourLanesGiveTheBitsOfTheScalarForm) {
    // The borders are √2−1 and √2+1, each with the next float above it, plus a subnormal and a
    // value near the largest float.
    std::vector<float> values = {0.f,
                                 -0.f,
                                 0.41421356237f,
                                 std::nextafter(0.41421356237f, 1.f),
                                 2.41421356237f,
                                 std::nextafter(2.41421356237f, 3.f),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 1e-40f,
                                 3e38f};
    for (float x = -50.f; x <= 50.f; x += 0.0173f) values.push_back(x);
    while (values.size() % 4 != 0) values.push_back(1.f);
    // Padding with 1.f keeps the size a multiple of four, so every load4 reads four real values.
    for (std::size_t i = 0; i < values.size(); i += 4) {
        const Float4 lanes = fast_atan4(load4(&values[i]));
        for (std::size_t k = 0; k < 4; ++k) {
            const float scalar = fast_atan(values[i + k]);
            // memcmp compares bits, so a NaN or a -0 must match exactly, where == would fail on
            // NaN.
            EXPECT_EQ(std::memcmp(&lanes[k], &scalar, sizeof scalar), 0) << values[i + k];
        }
    }
}

// Uses 2^20 phases evenly spaced over one cycle [0, 1), compared with sin(2π·phase) in double.
TEST(FastSine, FollowsTheSineOfAPhaseInCycles) {
    double worst = 0.0;
    for (int i = 0; i < (1 << 20); ++i) {
        const float phase = float(i) / float(1 << 20);
        worst =
            std::max(worst, std::fabs(double(fast_sine(phase)) - std::sin(2.0 * std::numbers::pi * phase)));
    }
    EXPECT_LT(worst, 2e-7);
    // Phases outside one cycle wrap; a whole cycle gives an exact zero.
    for (float phase : {-3.75f, -0.5f, 2.25f, 7.f, 0.25f, 0.75f})
        EXPECT_NEAR(fast_sine(phase), std::sin(2.0 * std::numbers::pi * double(phase)), 2e-7) << phase;
    EXPECT_EQ(fast_sine(0.f), 0.f);
    EXPECT_EQ(fast_sine(3.f), 0.f);
}

// The level of `error` below `signal`, in dB (RMS over RMS).
double db_below(const std::vector<float>& signal, const std::vector<double>& error) {
    double s = 0.0, e = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        s += double(signal[i]) * signal[i];
        e += error[i] * error[i];
    }
    // Zero error reads as 1000 dB, above any threshold here, rather than dividing by zero.
    return e == 0.0 ? 1000.0 : 10.0 * std::log10(s / e);
}

TEST(FastAtan, TheDistortionsArctangentCurvesSoundAsWithTheLibrarys) {
    constexpr float RATE = 48000.f;
    // A decaying tone with a soft and a loud part: every range of the curve.
    std::vector<float> input(9600);
    for (std::size_t i = 0; i < input.size(); ++i) {
        const float t = float(i) / RATE;
        // A 110 Hz tone starting at 1.2 decays by e^(-8t) to about 0.24 by 0.2 s (9600 samples),
        // over a steady 0.05 tone at 2750 Hz.
        input[i] = 1.2f * std::exp(-8.f * t) * std::sin(2.f * std::numbers::pi_v<float> * 110.f * t) +
                   0.05f * std::sin(2.f * std::numbers::pi_v<float> * 2750.f * t);
    }
    for (DistortAlgo algo : {DistortAlgo::ArcTan, DistortAlgo::HalfRect}) {
        for (float amount : {0.01f, 0.3f, 1.f}) {
            Distortion distortion;
            distortion.set_sample_rate(RATE);
            std::vector<float> fast = input;
            distortion.process_block(fast.data(), fast.size(), amount, algo);

            // The same chain with the library's arctangent.
            HalfbandOversampler oversampler;
            DcBlocker dc;
            dc.set_sample_rate(RATE);
            // The amounts 0.01, 0.3 and 1 give pre-gains of 1.4, 13 and 41.
            const float pre = 1.f + 40.f * amount;
            const float two_over_pi = 2.f / std::numbers::pi_v<float>;
            auto curve = [&](float u) {
                const float v = pre * u;
                // The !(v > 0) test also sends NaN to zero. Scaling by 2/π keeps the arctangent
                // inside (−1, 1).
                return algo == DistortAlgo::HalfRect && !(v > 0.f) ? 0.f : two_over_pi * std::atan(v);
            };
            std::vector<double> error(input.size());
            for (std::size_t i = 0; i < input.size(); ++i) {
                float exact = oversampler.process(input[i], curve);
                // The reference runs the DC blocker only for HalfRect, so the comparison expects
                // the distortion's chain to do likewise.
                if (algo == DistortAlgo::HalfRect) exact = dc.process(exact);
                ASSERT_TRUE(std::isfinite(fast[i]));
                error[i] = double(fast[i]) - exact;
            }
            // 100 dB means the error's RMS is at most 1e-5 of the output's.
            EXPECT_GT(db_below(fast, error), 100.0) << int(algo) << " at " << amount;
        }
    }
}

}  // namespace
}  // namespace varek::fast_math_test
