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
// filter whose settings glide to each new block's as the band's do: four
// smoothing stages, each with a time constant of 0.5 ms or half that of the
// lower of the two pole frequencies, whichever is longer.
class ReferenceBell {
public:
    void set(double rate, double frequency, double gain_db) {
        const double f = std::min(0.499 * rate, std::max(frequency, 10.0));
        const double a = std::pow(10.0, gain_db / 40.0);
        const double g = std::tan(std::numbers::pi * f / rate);
        const double k = 1.0 / (double(Q) * a);
        const Settings to{g, k, k * (a * a - 1.0)};
        if (stages_.empty()) stages_.assign(4, to);
        if (to.g == to_.g && to.k == to_.k && to.mix == to_.mix) return;
        to_ = to;
        const double own = 0.5 / (2.0 * std::atan(std::min(stages_.back().g, to.g)));
        pull_ = 1.0 - std::exp(-1.0 / std::max(0.0005 * rate, own));
    }
    double process(double x) {
        const Settings* towards = &to_;
        for (Settings& s : stages_) {
            s.g += (towards->g - s.g) * pull_;
            s.k += (towards->k - s.k) * pull_;
            s.mix += (towards->mix - s.mix) * pull_;
            towards = &s;
        }
        const Settings& s = stages_.back();
        const double a1 = 1.0 / (1.0 + s.g * (s.g + s.k));
        const double a2 = s.g * a1;
        const double a3 = s.g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return x + s.mix * v1;
    }

private:
    struct Settings {
        double g = 0.0, k = 0.0, mix = 0.0;
    };
    std::vector<Settings> stages_;
    Settings to_;
    double pull_ = 1.0, ic1_ = 0.0, ic2_ = 0.0;
};

// A band swept in frequency and gain block by block, or stepped between
// two settings and left to settle in between, plays what the gliding
// state-variable bell plays under the same settings, within the rounding
// of single precision: in and out of its glides, and across the hand-over
// between its two forms. With its memory read as it was under the new
// settings it strayed from it by more than the signal itself.
TEST(BiquadCarry, SweptAndSteppedBandsGlideAsTheStateVariableFilter) {
    struct Row {
        float rate;
        Setting from, to;
        bool stepped;  // else swept
    };
    const Row rows[] = {
        {8000.f, {300.f, 24.f}, {3990.f, 24.f}, false},
        {48000.f, {100.f, 0.5f}, {100.f, 24.f}, false},
        {192000.f, {200.f, -24.f}, {3000.f, 18.f}, false},
        {48000.f, {150.f, 24.f}, {2500.f, -12.f}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rate) + " Hz" + (row.stepped ? ", stepped" : ""));
        Biquad band;
        band.set_sample_rate(row.rate);
        ReferenceBell reference;
        test::SeededRandom random(5);
        double worst = 0.0, loudest = 0.0;
        std::vector<float> block(BLOCK);
        std::vector<double> expected(BLOCK);
        for (std::size_t k = 0; k < 3000; ++k) {
            // Three sweeps a second between the two settings, or a step
            // every 40 ms.
            const double t = double(k * BLOCK) / row.rate;
            const double mix = row.stepped ? double(int(t / 0.04) % 2)
                                           : 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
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
        EXPECT_LT(worst, 0.002 * loudest);
    }
}

// The direct form that keeps its memory when its coefficients change: the
// band as it was before it moved as a state-variable filter. It ran away
// where settings flipped every block, but a single step it takes smoothly.
class KeptMemoryBand {
public:
    void set(FilterMode kind, double rate, double frequency, double gain_db) {
        c_ = biquad_coefficients(kind, frequency, Q, gain_db, rate);
    }
    float process(float x) {
        const auto b0 = float(c_.b0), b1 = float(c_.b1), b2 = float(c_.b2), a1 = float(c_.a1),
                   a2 = float(c_.a2);
        const float y = b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    BiquadCoefficients c_;
    float x1_ = 0.f, x2_ = 0.f, y1_ = 0.f, y2_ = 0.f;
};

// A band stepped to a new setting every 100 ms while two low tones run
// through it (a sample-and-hold LFO on its gain or frequency) adds less
// above 5 kHz than the direct form that kept its memory; with its memory
// carried over to the new setting at once it clicked at every step.
TEST(BiquadCarry, AStepAddsLessTrebleThanTheDirectFormThatKeptItsMemory) {
    struct Row {
        const char* what;
        FilterMode kind;
        float rate;
        Setting (*draw)(test::SeededRandom&);
    };
    const auto low_shelf_gain = [](test::SeededRandom& r) { return Setting{100.f, r.uniform(0.f, 24.f)}; };
    const auto bell_frequency = [](test::SeededRandom& r) { return Setting{r.uniform(100.f, 2000.f), 12.f}; };
    const Row rows[] = {
        {"low shelf at 100 Hz, its gain drawn from 0..24 dB", FilterMode::LowShelf, 44100.f, low_shelf_gain},
        {"the same at 96 kHz", FilterMode::LowShelf, 96000.f, low_shelf_gain},
        {"bell +12 dB, its frequency drawn from 100..2000 Hz", FilterMode::Peaking, 44100.f, bell_frequency},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto frames = std::size_t(row.rate);
        std::vector<float> input(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = double(i) / row.rate;
            input[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * 55.0 * t) +
                             0.3 * std::sin(2.0 * std::numbers::pi * 300.0 * t));
        }
        Biquad band;
        band.set_sample_rate(row.rate);
        KeptMemoryBand kept;
        test::SeededRandom random(12);
        std::vector<float> out = input, kept_out = input;
        const auto step = std::size_t(0.1f * row.rate) / BLOCK * BLOCK;
        Setting s{};
        for (std::size_t start = 0; start < frames; start += BLOCK) {
            if (start % step == 0) s = row.draw(random);
            band.set(row.kind, s.frequency, Q, s.gain_db);
            band.update_coefficients();
            kept.set(row.kind, row.rate, s.frequency, s.gain_db);
            const std::size_t n = std::min(BLOCK, frames - start);
            band.process_block(out.data() + start, n);
            for (std::size_t i = start; i < start + n; ++i) kept_out[i] = kept.process(kept_out[i]);
        }
        // Past the first 50 ms, where the filters of the measure settle.
        const auto treble = [&](const std::vector<float>& x) {
            const std::vector<float> high = test::high_passed(x, 5000.0, row.rate);
            return test::peak(std::span(high).subspan(std::size_t(0.05f * row.rate)));
        };
        EXPECT_LE(treble(out), treble(kept_out));
        EXPECT_GT(test::peak(out), 1.f);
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
