#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "dsp/biquad.h"
#include "support/dsp_probe.h"
#include "support/fx_probe.h"

namespace varek::eq_biquad_test {
namespace {

constexpr float RATE = 48000.f;

Biquad make_biquad(FilterMode kind, float freq, float gain_db, float q = 0.707f) {
    Biquad b;
    b.set_sample_rate(RATE);
    b.set(kind, freq, q, gain_db);
    b.update_coefficients();
    return b;
}

double measured_db(FilterMode kind, float freq, float gain_db, double probe, float q = 0.707f) {
    auto b = make_biquad(kind, freq, gain_db, q);
    return test::gain_db_at([&](float x) { return b.process(x); }, probe, RATE);
}

TEST(EqBiquad, ResponsesMeasureAsDesigned) {
    struct Case {
        const char* what;
        FilterMode kind;
        float freq, gain_db;
        double probe, expected_db, tolerance;
    };
    const Case cases[] = {
        {"peaking +6 dB at its centre", FilterMode::Peaking, 1000.f, 6.f, 1000.0, 6.0, 0.05},
        {"peaking far below", FilterMode::Peaking, 1000.f, 6.f, 50.0, 0.0, 0.1},
        {"low shelf +12 dB, deep bass", FilterMode::LowShelf, 100.f, 12.f, 20.0, 12.0, 0.5},
        {"low shelf +12 dB, treble", FilterMode::LowShelf, 100.f, 12.f, 10000.0, 0.0, 0.05},
        {"high shelf -12 dB, top", FilterMode::HighShelf, 5000.f, -12.f, 20000.0, -12.0, 0.5},
        {"high shelf -12 dB, bass", FilterMode::HighShelf, 5000.f, -12.f, 100.0, 0.0, 0.05},
        {"low-pass at its cutoff", FilterMode::LowPass, 1000.f, 0.f, 1000.0, -3.01, 0.05},
        {"high-pass at its cutoff", FilterMode::HighPass, 1000.f, 0.f, 1000.0, -3.01, 0.05},
        {"band-pass at its centre", FilterMode::BandPass, 1000.f, 0.f, 1000.0, 0.0, 0.05},
        {"Peak plays the band-pass", FilterMode::Peak, 1000.f, 0.f, 1000.0, 0.0, 0.05},
        {"Peak an octave off", FilterMode::Peak, 1000.f, 0.f, 4000.0, -10.0, 1.0},
        {"all-pass anywhere", FilterMode::AllPass, 1000.f, 0.f, 3000.0, 0.0, 0.05},
        {"out-of-range kind plays the band-pass", static_cast<FilterMode>(42), 1000.f, 0.f, 1000.0, 0.0,
         0.05},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(measured_db(c.kind, c.freq, c.gain_db, c.probe), c.expected_db, c.tolerance) << c.what;
    }
    EXPECT_LT(measured_db(FilterMode::Notch, 1000.f, 0.f, 1000.0), -40.0);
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
        {"gain +0.005 dB", 1000.f, 0.707f, 3.005f, false},  {"gain +0.02 dB", 1000.f, 0.707f, 3.02f, true},
        {"frequency +0.4 Hz", 1000.4f, 0.707f, 3.f, false}, {"frequency +0.6 Hz", 1000.6f, 0.707f, 3.f, true},
        {"Q +0.0009", 1000.f, 0.7079f, 3.f, false},         {"Q +0.002", 1000.f, 0.709f, 3.f, true},
    };
    for (const auto& c : cases) {
        auto reference = make_biquad(FilterMode::Peaking, 1000.f, 3.f);
        auto moved = make_biquad(FilterMode::Peaking, 1000.f, 3.f);
        moved.set(FilterMode::Peaking, c.freq, c.q, c.gain_db);
        moved.update_coefficients();
        EXPECT_EQ(same_output(reference, moved), !c.recomputes) << c.what;
    }
    // A new sample rate or kind always recomputes.
    auto reference = make_biquad(FilterMode::Peaking, 1000.f, 3.f);
    auto resampled = make_biquad(FilterMode::Peaking, 1000.f, 3.f);
    resampled.set_sample_rate(44100.f);
    resampled.update_coefficients();
    EXPECT_FALSE(same_output(reference, resampled));
}

// A sharp resonance rings out; what is left in single precision is far
// below hearing and never subnormal.
TEST(EqBiquad, RingingDiesAwayWithoutSubnormals) {
    auto b = make_biquad(FilterMode::Peaking, 100.f, 24.f, 10.f);
    b.process(1.f);
    float out = 1.f;
    for (int i = 0; i < 480000; ++i) {
        out = b.process(0.f);
        ASSERT_FALSE(test::is_subnormal(out)) << i;
    }
    EXPECT_LT(std::fabs(out), 1e-8f);
}

// The block form gives the bits of the sample form, through noise and the
// long ring-out to silence where the memory's tiny-value test fires, and
// over the silence after it where a filter at rest passes blocks by, also
// where a zero of the other sign comes in.
TEST(EqBiquad, BlocksGiveTheBitsOfSampleBySample) {
    test::SeededRandom random(4);
    std::vector<float> input(20000, 0.f);
    for (std::size_t i = 0; i < 500; ++i) input[i] = random.uniform(-1.f, 1.f);
    input[15000] = -0.f;
    for (const FilterMode kind : {FilterMode::LowShelf, FilterMode::Peaking, FilterMode::HighShelf}) {
        auto one = make_biquad(kind, 300.f, 12.f, 4.f);
        auto block = one;
        std::vector<float> expected(input), got(input);
        for (float& x : expected) x = one.process(x);
        for (std::size_t i = 0; i < got.size(); i += 64)
            block.process_block(got.data() + i, std::min<std::size_t>(64, got.size() - i));
        ASSERT_EQ(0, std::memcmp(expected.data(), got.data(), got.size() * sizeof(float))) << int(kind);
        EXPECT_EQ(expected.back(), 0.f);
    }
}

// The three bands as chains in one pass, of one side and of two, give the
// bits of each band's blocks in turn, through a long ring-out.
TEST(EqBiquad, ChainsGiveTheBitsOfTheBandsInTurn) {
    test::SeededRandom random(9);
    std::array<std::vector<float>, 2> input;
    for (auto& side : input) {
        side.assign(64 * 600, 0.f);
        for (std::size_t i = 0; i < 700; ++i) side[i] = random.uniform(-1.f, 1.f);
    }
    using Bands = std::array<Biquad, 3>;
    const auto bands = [] {
        return Bands{make_biquad(FilterMode::LowShelf, 120.f, 9.f, 2.f),
                     make_biquad(FilterMode::Peaking, 1500.f, -6.f, 3.f),
                     make_biquad(FilterMode::HighShelf, 8000.f, 12.f)};
    };
    const auto chain = [](Bands& b) { return std::array<Biquad*, 3>{&b[0], &b[1], &b[2]}; };
    std::array<Bands, 2> apart = {bands(), bands()}, pair = apart;
    Bands alone = bands();
    auto expected = input, two_sided = input;
    auto one_sided = input[0];
    for (std::size_t i = 0; i < one_sided.size(); i += 64) {
        for (std::size_t s = 0; s < 2; ++s)
            for (Biquad& b : apart[s]) b.process_block(expected[s].data() + i, 64);
        Biquad::process_chains<1, 3>({chain(alone)}, {one_sided.data() + i}, 64);
        Biquad::process_chains<2, 3>({chain(pair[0]), chain(pair[1])},
                                     {two_sided[0].data() + i, two_sided[1].data() + i}, 64);
    }
    const auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    };
    EXPECT_TRUE(same(expected[0], one_sided));
    EXPECT_TRUE(same(expected[0], two_sided[0]));
    EXPECT_TRUE(same(expected[1], two_sided[1]));
}

// A band brought back in while the sound plays, after it was left out at
// flat with the memory of an older setting (-12 dB), starts from 0 dB and
// swells to +12 dB: its first sample is the input's, it steps no more than
// the band that ran at +12 dB all along, and 50 ms later it plays as that
// band. Taken up with the memory it was left with, it would start from the
// older setting's stale ring instead.
TEST(EqBiquad, ABandGlidedInFromFlatSwellsFromTheDrySignal) {
    struct Case {
        FilterMode kind;
        float freq;
        double tone;
    };
    const Case cases[] = {{FilterMode::LowShelf, 100.f, 55.0}, {FilterMode::Peaking, 1000.f, 1000.0}};
    constexpr std::size_t OUT_FROM = 2400, BACK_AT = 4800, SETTLED_AT = BACK_AT + 2400;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const std::vector<float> input = test::sine(c.tone, RATE, 9600);
        auto held = make_biquad(c.kind, c.freq, 12.f);
        std::vector<float> all_along(input);
        held.process_block(all_along.data(), all_along.size());

        auto band = make_biquad(c.kind, c.freq, -12.f);
        std::vector<float> out(input);
        band.process_block(out.data(), OUT_FROM);
        band.set(c.kind, c.freq, 0.707f, 12.f);
        band.update_coefficients();
        band.glide_in_from_flat();
        band.process_block(out.data() + BACK_AT, out.size() - BACK_AT);

        EXPECT_NEAR(out[BACK_AT], input[BACK_AT], 1e-4f);
        const auto from = [](const std::vector<float>& y, std::size_t i) { return std::span(y).subspan(i); };
        EXPECT_LE(test::largest_step(from(out, BACK_AT - 1)), test::largest_step(from(all_along, BACK_AT)));
        for (std::size_t i = SETTLED_AT; i < out.size(); ++i) ASSERT_NEAR(out[i], all_along[i], 1e-3f) << i;
    }
}

}  // namespace
}  // namespace varek::eq_biquad_test
