// An EQ band whose settings move while it rings (morph, modulation, host
// edits every block) stays as stable as each of its settings alone: it
// moves as a trapezoidal state-variable filter would, at every rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dsp/biquad.h"
#include "support/dsp_probe.h"

namespace varek::biquad_carry_test {
namespace {

constexpr std::size_t BLOCK = 64;
constexpr float Q = 0.707f;

struct Setting {
    float frequency, gain_db;
};

// A band fed 20 ms of noise and then silence, its settings switched
// between `a` and `b` at every block; the loudest output, or infinity once
// one is not finite.
float loudest_while_switching(FilterMode kind, float rate, Setting a, Setting b, double seconds) {
    Biquad band;
    band.set_sample_rate(rate);
    test::SeededRandom random(3);
    const auto blocks = std::size_t(seconds * rate / BLOCK);
    const auto noisy = std::size_t(0.02f * rate);
    std::vector<float> block(BLOCK);
    float loudest = 0.f;
    for (std::size_t k = 0; k < blocks; ++k) {
        const Setting& s = k % 2 == 0 ? a : b;
        band.set(kind, s.frequency, Q, s.gain_db);
        band.update_coefficients();
        for (std::size_t i = 0; i < BLOCK; ++i)
            block[i] = k * BLOCK + i < noisy ? random.uniform(-1.f, 1.f) : 0.f;
        band.process_block(block.data(), BLOCK);
        for (const float y : block) {
            if (!std::isfinite(y)) return INFINITY;
            loudest = std::max(loudest, std::fabs(y));
        }
    }
    return loudest;
}

TEST(BiquadCarry, BandsSwitchedEveryBlockStayBounded) {
    struct Row {
        const char* what;
        float rate;
        Setting a, b;
    };
    // Each of these once gained on every switch, most of them until they
    // were not a number.
    const Row rows[] = {
        {"at the top of its range against +24 dB at 1 kHz, 8 kHz", 8000.f, {5000.f, 7.5f}, {1000.f, 24.f}},
        {"+24 dB at the top and at 100 Hz, 8 kHz", 8000.f, {5000.f, 24.f}, {100.f, 24.f}},
        {"+24 dB at 117 Hz and at the top, 11.025 kHz", 11025.f, {117.f, 24.f}, {5000.f, 24.f}},
        {"+24 dB at 100 and 600 Hz, 48 kHz", 48000.f, {100.f, 24.f}, {600.f, 24.f}},
        {"+24 dB at 100 Hz and 2.6 kHz, 192 kHz", 192000.f, {100.f, 24.f}, {2600.f, 24.f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A band at +24 dB fed full-scale noise plays up to about 16; the
        // swing of a switch comes on top (up to about 66 here).
        EXPECT_LT(loudest_while_switching(FilterMode::Peaking, row.rate, row.a, row.b, 2.0), 100.f);
    }
}

// Double-precision reference: the bell of a trapezoidal state-variable
// filter, set per block exactly as the band is.
class ReferenceBell {
public:
    void set(double rate, double frequency, double gain_db) {
        const double f = std::min(0.499 * rate, std::max(frequency, 10.0));
        a_ = std::pow(10.0, gain_db / 40.0);
        g_ = std::tan(std::numbers::pi * f / rate);
        k_ = 1.0 / (double(Q) * a_);
    }
    double process(double x) {
        const double a1 = 1.0 / (1.0 + g_ * (g_ + k_));
        const double a2 = g_ * a1;
        const double a3 = g_ * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return x + k_ * (a_ * a_ - 1.0) * v1;
    }

private:
    double a_ = 1.0, g_ = 0.1, k_ = 1.0, ic1_ = 0.0, ic2_ = 0.0;
};

// A band swept in frequency and gain, block by block, plays what the
// state-variable bell plays under the same sweep, within the rounding of
// single precision; with its memory read as it was under the new settings
// it strayed from it by more than the signal itself.
TEST(BiquadCarry, SweptBandMovesAsTheStateVariableFilter) {
    struct Row {
        float rate;
        Setting from, to;
    };
    const Row rows[] = {
        {8000.f, {300.f, 24.f}, {3990.f, 24.f}},
        {48000.f, {100.f, 0.5f}, {100.f, 24.f}},
        {192000.f, {200.f, -24.f}, {3000.f, 18.f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rate) + " Hz");
        Biquad band;
        band.set_sample_rate(row.rate);
        ReferenceBell reference;
        test::SeededRandom random(5);
        double worst = 0.0, loudest = 0.0;
        std::vector<float> block(BLOCK);
        std::vector<double> expected(BLOCK);
        for (std::size_t k = 0; k < 3000; ++k) {
            // Three sweeps a second between the two settings.
            const double t = double(k * BLOCK) / row.rate;
            const double mix = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
            const auto between = [&](float a, float b) { return float(a + (b - a) * mix); };
            const float frequency = between(row.from.frequency, row.to.frequency);
            const float gain = between(row.from.gain_db, row.to.gain_db);
            band.set(FilterMode::Peaking, frequency, Q, gain);
            band.update_coefficients();
            reference.set(row.rate, frequency, gain);
            for (std::size_t i = 0; i < BLOCK; ++i) {
                const auto n = double(k * BLOCK + i);
                block[i] = 0.5f * random.uniform(-1.f, 1.f) + float(0.5 * std::sin(0.001 * n));
                expected[i] = reference.process(block[i]);
            }
            band.process_block(block.data(), BLOCK);
            if (k < 100) continue;  // past the start, where both ring up
            for (std::size_t i = 0; i < BLOCK; ++i) {
                worst = std::max(worst, std::fabs(double(block[i]) - expected[i]));
                loudest = std::max(loudest, std::fabs(expected[i]));
            }
        }
        EXPECT_GT(loudest, 0.5);
        EXPECT_LT(worst, 0.01 * loudest);
    }
}

// The voice may set a band's coefficients twice before it runs (its record,
// then the modulated values): only the last counts, and a band set away and
// back before it runs again plays on bit for bit as if never touched.
TEST(BiquadCarry, SettingsUndoneBeforeTheBandRunsLeaveItsBits) {
    const auto make = [] {
        Biquad b;
        b.set_sample_rate(48000.f);
        b.set(FilterMode::Peaking, 250.f, Q, 12.f);
        b.update_coefficients();
        return b;
    };
    Biquad kept = make(), touched = make();
    test::SeededRandom random(8);
    std::vector<float> first(256), second(256);
    for (float& x : first) x = random.uniform(-1.f, 1.f);
    for (float& x : second) x = random.uniform(-1.f, 1.f);
    std::vector<float> a = first, b = first;
    kept.process_block(a.data(), a.size());
    touched.process_block(b.data(), b.size());

    touched.set(FilterMode::Peaking, 4000.f, Q, -20.f);
    touched.update_coefficients();
    touched.set(FilterMode::Peaking, 250.f, Q, 12.f);
    touched.update_coefficients();
    a = second;
    b = second;
    kept.process_block(a.data(), a.size());
    touched.process_block(b.data(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // And on through its ring-out.
    std::fill(a.begin(), a.end(), 0.f);
    std::fill(b.begin(), b.end(), 0.f);
    kept.process_block(a.data(), a.size());
    touched.process_block(b.data(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace varek::biquad_carry_test
