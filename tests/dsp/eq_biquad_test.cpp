#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/biquad.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek {
namespace {

constexpr float RATE = 48000.f;

Biquad make_biquad(std::uint8_t kind, float freq, float gain_db, float q = 0.707f) {
    Biquad b;
    b.set_sample_rate(RATE);
    b.set(kind, freq, q, gain_db);
    b.update_coefficients();
    return b;
}

double measured_db(std::uint8_t kind, float freq, float gain_db, double probe, float q = 0.707f) {
    auto b = make_biquad(kind, freq, gain_db, q);
    return test::gain_db_at([&](float x) { return b.process(x); }, probe, RATE);
}

TEST(EqBiquad, ResponsesMeasureAsDesigned) {
    struct Case {
        const char* what;
        std::uint8_t kind;
        float freq, gain_db;
        double probe, expected_db, tolerance;
    };
    const Case cases[] = {
        {"peaking +6 dB at its centre", Biquad::PEAKING, 1000.f, 6.f, 1000.0, 6.0, 0.05},
        {"peaking far below", Biquad::PEAKING, 1000.f, 6.f, 50.0, 0.0, 0.1},
        {"low shelf +12 dB, deep bass", Biquad::LOW_SHELF, 100.f, 12.f, 20.0, 12.0, 0.5},
        {"low shelf +12 dB, treble", Biquad::LOW_SHELF, 100.f, 12.f, 10000.0, 0.0, 0.05},
        {"high shelf -12 dB, top", Biquad::HIGH_SHELF, 5000.f, -12.f, 20000.0, -12.0, 0.5},
        {"high shelf -12 dB, bass", Biquad::HIGH_SHELF, 5000.f, -12.f, 100.0, 0.0, 0.05},
        {"low-pass at its cutoff", Biquad::LOW_PASS, 1000.f, 0.f, 1000.0, -3.01, 0.05},
        {"high-pass at its cutoff", Biquad::HIGH_PASS, 1000.f, 0.f, 1000.0, -3.01, 0.05},
        {"band-pass at its centre", Biquad::BAND_PASS, 1000.f, 0.f, 1000.0, 0.0, 0.05},
        {"Peak plays the band-pass", Biquad::PEAK, 1000.f, 0.f, 1000.0, 0.0, 0.05},
        {"Peak an octave off", Biquad::PEAK, 1000.f, 0.f, 4000.0, -10.0, 1.0},
        {"all-pass anywhere", Biquad::ALL_PASS, 1000.f, 0.f, 3000.0, 0.0, 0.05},
        {"out-of-range kind plays the band-pass", 42, 1000.f, 0.f, 1000.0, 0.0, 0.05},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(measured_db(c.kind, c.freq, c.gain_db, c.probe), c.expected_db, c.tolerance) << c.what;
    }
    EXPECT_LT(measured_db(Biquad::NOTCH, 1000.f, 0.f, 1000.0), -40.0);
}

// Outputs of two filters fed the same signal: identical when the second
// one kept its coefficients.
bool same_output(Biquad& a, Biquad& b) {
    a.reset();
    b.reset();
    for (float x : test::sine(700.0, RATE, 512)) {
        if (a.process(x) != b.process(x)) return false;
    }
    return true;
}

TEST(EqBiquad, RecomputesOnlyWhenAnInputReallyMoved) {
    struct Case {
        const char* what;
        float freq, q, gain_db;
        bool recomputes;
    };
    const Case cases[] = {
        {"gain +0.005 dB", 1000.f, 0.707f, 3.005f, false},
        {"gain +0.02 dB", 1000.f, 0.707f, 3.02f, true},
        {"frequency +0.4 Hz", 1000.4f, 0.707f, 3.f, false},
        {"frequency +0.6 Hz", 1000.6f, 0.707f, 3.f, true},
        {"Q +0.0009", 1000.f, 0.7079f, 3.f, false},
        {"Q +0.002", 1000.f, 0.709f, 3.f, true},
    };
    for (const auto& c : cases) {
        auto reference = make_biquad(Biquad::PEAKING, 1000.f, 3.f);
        auto moved = make_biquad(Biquad::PEAKING, 1000.f, 3.f);
        moved.set(Biquad::PEAKING, c.freq, c.q, c.gain_db);
        moved.update_coefficients();
        EXPECT_EQ(same_output(reference, moved), !c.recomputes) << c.what;
    }
    // A new sample rate or kind always recomputes.
    auto reference = make_biquad(Biquad::PEAKING, 1000.f, 3.f);
    auto resampled = make_biquad(Biquad::PEAKING, 1000.f, 3.f);
    resampled.set_sample_rate(44100.f);
    resampled.update_coefficients();
    EXPECT_FALSE(same_output(reference, resampled));
}

// A sharp resonance rings out; what is left in single precision is far
// below hearing and never subnormal.
TEST(EqBiquad, RingingDiesAwayWithoutSubnormals) {
    auto b = make_biquad(Biquad::PEAKING, 100.f, 24.f, 10.f);
    b.process(1.f);
    float out = 1.f;
    for (int i = 0; i < 480000; ++i) {
        out = b.process(0.f);
        ASSERT_FALSE(test::is_subnormal(out)) << i;
    }
    EXPECT_LT(std::fabs(out), 1e-8f);
}

}  // namespace
}  // namespace varek
