#include "dsp/advanced_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/dsp_probe.h"

namespace varek::advanced_filter_test {
namespace {

AdvancedFilter make_filter(FilterModel model, FilterMode mode, float cutoff, float rate,
                           float resonance = 0.f, float drive = 0.f, DriveType drive_type = DriveType::Tanh) {
    AdvancedFilter f(rate);
    f.allocate_comb_line();
    f.set(model, mode, cutoff, resonance, drive, drive_type);
    return f;
}

std::vector<float> run(AdvancedFilter& f, std::span<const float> in) {
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = f.process(in[i]);
    return out;
}

// Steady-state gain in dB of a quiet sine at `freq` (quiet enough that the
// soft clips stay linear).
double measured_gain_db(AdvancedFilter f, double freq, double rate, float amp = 0.01f) {
    const std::size_t n = std::size_t(rate);  // one second; measure the second half
    const auto in = test::sine(freq, rate, n, amp);
    const auto out = run(f, in);
    const std::span<const float> tail = std::span(out).subspan(n / 2);
    return test::to_db(test::goertzel_amplitude(tail, freq, rate) / amp);
}

TEST(AdvancedFilter, StandardTwoPoleResponseAtOneKilohertz) {
    struct Case {
        FilterMode mode;
        double freq, gain_db;
    };
    // Butterworth (Q 0.707) on the bilinear-warped axis at 44.1 kHz; the
    // high-pass mirrors the low-pass around the cutoff on that axis.
    const Case cases[] = {
        {FilterMode::LowPass, 100.0, 0.0},     {FilterMode::LowPass, 1000.0, -3.01},
        {FilterMode::LowPass, 2000.0, -12.4},  {FilterMode::LowPass, 4000.0, -24.6},
        {FilterMode::HighPass, 10000.0, 0.0},  {FilterMode::HighPass, 1000.0, -3.01},
        {FilterMode::HighPass, 500.0, -12.3},  {FilterMode::HighPass, 250.0, -24.1},
        {FilterMode::LowShelf, 2000.0, -12.4}, {FilterMode::HighShelf, 500.0, -12.3},
    };
    for (const Case c : cases) {
        auto f = make_filter(FilterModel::Standard, c.mode, 1000.f, 44100.f);
        EXPECT_NEAR(measured_gain_db(f, c.freq, 44100.0), c.gain_db, 0.1) << int(c.mode) << " at " << c.freq;
    }
}

TEST(AdvancedFilter, StandardNotchRejectsTheCutoff) {
    auto f = make_filter(FilterModel::Standard, FilterMode::Notch, 1000.f, 44100.f);
    EXPECT_LT(measured_gain_db(f, 1000.0, 44100.0), -40.0);
    EXPECT_NEAR(measured_gain_db(f, 100.0, 44100.0), 0.0, 0.1);
}

TEST(AdvancedFilter, FullResonanceGivesAQOfAbout24_7) {
    auto f = make_filter(FilterModel::Standard, FilterMode::LowPass, 1000.f, 44100.f, 1.f);
    EXPECT_NEAR(measured_gain_db(f, 1000.0, 44100.0, 0.001f), 20.0 * std::log10(24.707), 0.1);
}

TEST(AdvancedFilter, LadderCascadeFallsTwiceAsSteeply) {
    struct Case {
        FilterMode mode;
        double freq;
    };
    for (const Case c : {Case{FilterMode::LowPass, 2000.0}, Case{FilterMode::LowPass, 4000.0},
                         Case{FilterMode::HighPass, 500.0}, Case{FilterMode::HighPass, 250.0}}) {
        auto two_pole = make_filter(FilterModel::Standard, c.mode, 1000.f, 44100.f);
        auto ladder = make_filter(FilterModel::Ladder, c.mode, 1000.f, 44100.f);
        EXPECT_NEAR(measured_gain_db(ladder, c.freq, 44100.0, 0.001f),
                    2.0 * measured_gain_db(two_pole, c.freq, 44100.0, 0.001f), 0.2)
            << int(c.mode) << " at " << c.freq;
    }
}

TEST(AdvancedFilter, CutoffAndResonanceAreHeldInRange) {
    struct Case {
        float rate, cutoff, stored;
    };
    for (const Case c : {Case{44100.f, 30000.f, 20000.f}, Case{32000.f, 30000.f, 15680.f},
                         Case{44100.f, 5.f, 20.f}, Case{8000.f, 5000.f, 3920.f}}) {
        auto f = make_filter(FilterModel::Standard, FilterMode::LowPass, c.cutoff, c.rate, 3.f);
        EXPECT_FLOAT_EQ(f.cutoff(), c.stored) << c.rate << " " << c.cutoff;
        EXPECT_EQ(f.resonance(), 1.f);
    }
}

TEST(AdvancedFilter, CombDelaysOneCutoffPeriodAndHighPassInvertsTheFeedback) {
    // 44,100 / 20 Hz = 2,205 samples.
    struct Case {
        FilterMode mode;
        double second_echo_sign;  // relative to the first
    };
    for (const Case c : {Case{FilterMode::BandPass, 1.0}, Case{FilterMode::HighPass, -1.0}}) {
        auto f = make_filter(FilterModel::Comb, c.mode, 20.f, 44100.f, 0.9f);
        std::vector<float> in(6000, 0.f);
        in[0] = 0.5f;
        const auto out = run(f, in);
        std::size_t first = 1;
        while (first < out.size() && std::fabs(out[first]) < 1e-4f) ++first;
        EXPECT_EQ(first, 2205u) << int(c.mode);
        const float e1 = out[2205];
        const float e2 = out[4410];
        EXPECT_GT(std::fabs(e2), 1e-3f);
        EXPECT_EQ(std::signbit(e1 * e2), c.second_echo_sign < 0) << int(c.mode);
    }
}

TEST(AdvancedFilter, SampleHoldTakesANewValueAtTheCutoffRate) {
    // 441 Hz at 44.1 kHz: every 100 samples, never on two samples in a row.
    auto f = make_filter(FilterModel::SampleHold, FilterMode::LowPass, 441.f, 44100.f);
    std::vector<float> ramp(5000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1) * 1e-4f;
    const auto out = run(f, ramp);
    std::vector<std::size_t> changes;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] != out[i - 1]) changes.push_back(i);
    }
    ASSERT_GE(changes.size(), 48u);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(double(changes[i] - changes[i - 1]), 100.0, 1.0);

    // Even at a cutoff above the sample rate the phase step stays at 0.5.
    auto fast = make_filter(FilterModel::SampleHold, FilterMode::LowPass, 20000.f, 8000.f);
    const auto out_fast = run(fast, ramp);
    for (std::size_t i = 2; i < 200; ++i)
        EXPECT_TRUE(out_fast[i] == out_fast[i - 1] || out_fast[i - 1] == out_fast[i - 2]);
}

TEST(AdvancedFilter, ModelChangeClearsStateOnlyAcrossTopologies) {
    struct Case {
        FilterModel from_model, to_model;
        FilterMode from_mode, to_mode;
        bool clears;
    };
    const Case cases[] = {
        {FilterModel::Standard, FilterModel::CutoffWarp, FilterMode::LowPass, FilterMode::LowPass, true},
        {FilterModel::Ladder, FilterModel::ThreeOhThree, FilterMode::LowPass, FilterMode::LowPass, true},
        {FilterModel::LittleFatty, FilterModel::Grandad, FilterMode::LowPass, FilterMode::LowPass, true},
        {FilterModel::ChildGenius, FilterModel::ObXd, FilterMode::LowPass, FilterMode::LowPass, false},
        {FilterModel::Standard, FilterModel::Standard, FilterMode::LowPass, FilterMode::HighPass, false},
        {FilterModel::Comb, FilterModel::Comb, FilterMode::LowPass, FilterMode::BandPass, false},
    };
    const auto excitation = test::sine(300.0, 44100.0, 2000, 0.5f);
    const std::vector<float> silence(500, 0.f);
    for (const Case c : cases) {
        auto f = make_filter(c.from_model, c.from_mode, 500.f, 44100.f, 0.6f);
        run(f, excitation);
        f.set(c.to_model, c.to_mode, 500.f, 0.6f, 0.f, DriveType::Tanh);
        const double ringing = test::peak(run(f, silence));
        if (c.clears) {
            EXPECT_EQ(ringing, 0.0) << int(c.from_model) << " -> " << int(c.to_model);
        } else {
            EXPECT_GT(ringing, 1e-3) << int(c.from_model) << " -> " << int(c.to_model);
        }
    }
}

TEST(AdvancedFilter, NonFiniteInputGivesSilenceAndLeavesNoDamage) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const auto before = test::sine(700.0, 48000.0, 1000, 0.3f);
    const auto after = test::sine(1300.0, 48000.0, 1000, 0.3f);
    for (const FilterModel model : {FilterModel::Standard, FilterModel::LittleFatty, FilterModel::Comb,
                                    FilterModel::SampleHold, FilterModel::Japan}) {
        for (const float x : bad) {
            auto hit = make_filter(model, FilterMode::LowPass, 2000.f, 48000.f, 0.7f, 6.f);
            auto clean = hit;
            run(hit, before);
            run(clean, before);
            EXPECT_EQ(hit.process(x), clean.process(0.f)) << int(model);
            EXPECT_EQ(run(hit, after), run(clean, after)) << int(model);
        }
    }
}

TEST(AdvancedFilter, OverflowedStateRecovers) {
    // A finite input so loud that the undriven Standard filter's memories
    // overflow; afterwards the filter works again.
    auto f = make_filter(FilterModel::Standard, FilterMode::BandPass, 1000.f, 48000.f, 1.f);
    for (int i = 0; i < 64; ++i) f.process(3e38f);
    const auto out = run(f, test::sine(1000.0, 48000.0, 4800, 0.01f));
    EXPECT_TRUE(test::all_finite(out));
    EXPECT_GT(test::peak(std::span(out).subspan(2400)), 0.05f);
}

// The block form gives the bits of the sample-by-sample form in every mode,
// through noise, a non-finite input and an input loud enough to overflow the
// memories; the plain Standard filter takes its own loop, the rest do not.
TEST(AdvancedFilter, BlocksGiveTheBitsOfSampleBySample) {
    test::SeededRandom random(5);
    std::vector<float> input(4000);
    for (float& x : input) x = random.uniform(-0.8f, 0.8f);
    input[700] = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 2000; i < 2064; ++i) input[i] = 3e38f;
    struct Case {
        FilterModel model;
        float drive_db;
    };
    for (const Case c :
         {Case{FilterModel::Standard, 0.f}, Case{FilterModel::Standard, 0.05f},
          Case{FilterModel::Standard, 3.f}, Case{FilterModel::Ladder, 0.f}, Case{FilterModel::Comb, 0.f}}) {
        for (int mode = 0; mode <= int(FilterMode::Peak); ++mode) {
            auto one = make_filter(c.model, FilterMode(mode), 1500.f, 48000.f, 0.8f, c.drive_db);
            auto block = one;
            const auto expected = run(one, input);
            std::vector<float> got(input);
            for (std::size_t i = 0; i < got.size(); i += 100) block.process_block(got.data() + i, 100);
            ASSERT_EQ(0, std::memcmp(expected.data(), got.data(), got.size() * sizeof(float)))
                << "model " << int(c.model) << " drive " << c.drive_db << " mode " << mode;
        }
    }
}

// Filters run side by side in vector lanes give the bits of each filter run
// alone: every mode, in groups of one response and of several, cutoffs from
// low to near Nyquist, with and without resonance, a driven and a ladder
// filter among them (those run alone), groups of two to eleven, lengths that
// are not a multiple of four or take several passes, settings that change
// between blocks, a NaN, and an input loud enough to overflow a lane.
TEST(AdvancedFilter, FiltersTogetherGiveTheBitsOfEachAlone) {
    struct Setting {
        FilterModel model;
        FilterMode mode;
        float cutoff, resonance, drive_db;
    };
    const Setting settings[] = {
        {FilterModel::Standard, FilterMode::LowPass, 180.f, 0.f, 0.f},
        {FilterModel::Standard, FilterMode::HighPass, 2500.f, 0.4f, 0.f},
        {FilterModel::Standard, FilterMode::BandPass, 900.f, 0.9f, 0.f},
        {FilterModel::Standard, FilterMode::Notch, 5000.f, 0.2f, 0.05f},
        {FilterModel::Ladder, FilterMode::LowPass, 1200.f, 0.5f, 0.f},
        {FilterModel::Standard, FilterMode::AllPass, 300.f, 0.7f, 0.f},
        {FilterModel::Standard, FilterMode::Peak, 12000.f, 1.f, 0.f},
        {FilterModel::Standard, FilterMode::LowShelf, 60.f, 0.3f, 0.f},
        {FilterModel::Standard, FilterMode::LowPass, 1000.f, 0.5f, 3.f},
        {FilterModel::Standard, FilterMode::HighShelf, 20000.f, 0.f, 0.f},
        {FilterModel::Standard, FilterMode::Peaking, 440.f, 0.6f, 0.f},
    };
    test::SeededRandom random(11);
    // Groups by index into the settings: only low-passes; no high-pass
    // output; then the first two, five, eight and all eleven.
    const std::vector<std::vector<std::size_t>> groups = {
        {0, 7},          {0, 2, 6, 10, 7},         {0, 1},
        {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    for (const std::vector<std::size_t>& group : groups) {
        const std::size_t members = group.size();
        for (const std::size_t count : {64u, 37u, 150u}) {
            std::vector<AdvancedFilter> alone, together;
            for (const std::size_t index : group) {
                const Setting& s = settings[index];
                alone.push_back(make_filter(s.model, s.mode, s.cutoff, 48000.f, s.resonance, s.drive_db));
            }
            together = alone;
            for (int block = 0; block < 5; ++block) {
                std::vector<std::vector<float>> expected(members), got(members);
                std::vector<FilterBlock> entries;
                for (std::size_t k = 0; k < members; ++k) {
                    expected[k].resize(count);
                    for (float& x : expected[k]) x = random.uniform(-0.8f, 0.8f);
                    if (block == 1 && k == 1)
                        expected[k][count / 3] = std::numeric_limits<float>::quiet_NaN();
                    if (block == 3 && k == members - 1)
                        std::fill(expected[k].begin() + count / 4, expected[k].end(), 3e38f);
                    if (block == 2) {
                        alone[k].set_cutoff_resonance(alone[k].cutoff() * 1.5f, 1.f - alone[k].resonance());
                        together[k].set_cutoff_resonance(together[k].cutoff() * 1.5f,
                                                         1.f - together[k].resonance());
                    }
                    got[k] = expected[k];
                    alone[k].process_block(expected[k].data(), count);
                    entries.push_back({&together[k], got[k].data()});
                }
                AdvancedFilter::process_together(entries, count);
                for (std::size_t k = 0; k < members; ++k)
                    ASSERT_EQ(0, std::memcmp(expected[k].data(), got[k].data(), count * sizeof(float)))
                        << members << " filters, " << count << " samples, block " << block << ", filter "
                        << k;
            }
        }
    }
}

TEST(AdvancedFilter, StandardClipsItsOutputOnlyAboveATenthOfADecibel) {
    // A loud sine at the cutoff with some resonance: 0.05 dB of drive already
    // blends the drive curve into the integrators but leaves the resonant
    // peak unclipped; 0.2 dB clips it to 1.
    struct Case {
        float drive_db;
        bool clipped;
    };
    const auto loud = test::sine(1000.0, 48000.0, 4800, 4.f);
    for (const Case c : {Case{0.f, false}, Case{0.05f, false}, Case{0.2f, true}}) {
        auto f = make_filter(FilterModel::Standard, FilterMode::LowPass, 1000.f, 48000.f, 0.5f, c.drive_db);
        const float p = test::peak(run(f, loud));
        if (c.clipped) {
            EXPECT_LE(p, 1.f) << c.drive_db;
        } else {
            EXPECT_GT(p, 3.f) << c.drive_db;
        }
    }
    // Undriven, it is linear: twice the input, exactly twice the output.
    auto a = make_filter(FilterModel::Standard, FilterMode::BandPass, 1000.f, 48000.f, 0.5f);
    auto b = a;
    const auto x1 = test::sine(900.0, 48000.0, 500, 0.25f);
    const auto x2 = test::sine(900.0, 48000.0, 500, 0.5f);
    const auto y1 = run(a, x1);
    const auto y2 = run(b, x2);
    for (std::size_t i = 0; i < y1.size(); ++i) EXPECT_FLOAT_EQ(2.f * y1[i], y2[i]);
}

TEST(AdvancedFilter, DriveCurvesStayBounded) {
    struct Case {
        DriveType type;
        float bound;
    };
    // Type 7 is outside the list and behaves as Asym.
    for (const Case c : {Case{DriveType::Tanh, 1.f}, Case{DriveType::Fold, 1.f}, Case{DriveType::Asym, 1.f},
                         Case{DriveType(7), 1.f}}) {
        for (const float x : {-1e30f, -1e6f, -3.3f, -0.5f, 0.5f, 2.9f, 17.f, 1e6f, 1e30f}) {
            const float y = drive_saturate(x, c.type, 2.f);
            EXPECT_TRUE(std::isfinite(y));
            EXPECT_LE(std::fabs(y), c.bound) << int(c.type) << " x " << x;
        }
    }
    EXPECT_EQ(drive_saturate(0.3f, DriveType::Fold, 2.f), drive_saturate(0.3f, DriveType::Fold, 2.f));
    EXPECT_FLOAT_EQ(drive_saturate(-2.f, DriveType(7), 1.f), drive_saturate(-2.f, DriveType::Asym, 1.f));
    EXPECT_EQ(drive_saturate(5.f, DriveType::Tanh, 0.001f), 5.f);
    // Fold reflects: just past the top it comes back down.
    EXPECT_NEAR(drive_saturate(0.3f, DriveType::Fold, 1.f), 2.f - 1.2f, 1e-6f);
}

// The Asym drive squeezes the negative half-wave harder than the positive
// one, and folding inside the integrators can settle off centre: both would
// leave a sine with an offset, which the filter takes out again while they
// drive. Tanh keeps a sine centred by itself.
TEST(AdvancedFilter, NoDriveLeavesAnOffset) {
    for (const DriveType type : {DriveType::Tanh, DriveType::Fold, DriveType::Asym, DriveType(7)}) {
        for (const FilterModel model : {FilterModel::Standard, FilterModel(2)}) {
            auto f = make_filter(model, FilterMode::LowPass, 5000.f, 48000.f, 0.2f, 24.f, type);
            const auto out = run(f, test::sine(110.0, 48000.0, 48000, 0.8f));
            const std::span<const float> settled = std::span(out).subspan(24000);
            EXPECT_GT(test::rms(settled), 0.1) << int(type) << " model " << int(model);
            EXPECT_NEAR(test::mean(settled), 0.0, 1e-3) << int(type) << " model " << int(model);
        }
    }
}

// The drive curve inside the integrators has a slope above 1 near silence
// (up to 1.75 at full drive), more gain than the zero-delay feedback solve
// allows for: near the top of the band the loop then gained on every pass,
// and a click of -60 dB grew into a full-scale tone at the Nyquist frequency
// that never died away (a voice at 8 kHz in tiny host blocks ran away on it,
// through its effects). A click through any drive, at the highest cutoff and
// every rate, rings down within a second as the undriven filter does.
TEST(AdvancedFilter, DrivenStateVariableRingsDownAtTheTopOfTheBand) {
    for (const float rate : {8000.f, 11025.f, 44100.f, 48000.f, 96000.f}) {
        for (const FilterModel model :
             {FilterModel::Standard, FilterModel::CutoffWarp, FilterModel::ResonanceWarp}) {
            for (const DriveType type : {DriveType::Tanh, DriveType::Fold, DriveType::Asym}) {
                for (const float drive_db : {1.f, 4.145f, 12.f, 24.f}) {
                    for (const float resonance : {0.f, 1.f}) {
                        auto f = make_filter(model, FilterMode::LowPass, AdvancedFilter::max_cutoff(rate),
                                             rate, resonance, drive_db, type);
                        std::vector<float> in(2 * std::size_t(rate), 0.f);
                        in[0] = 1e-3f;
                        const auto out = run(f, in);
                        const std::span<const float> late = std::span(out).subspan(out.size() / 2);
                        EXPECT_LT(test::peak(late), 1e-5f)
                            << rate << " Hz, model " << int(model) << ", drive " << int(type) << " at "
                            << drive_db << " dB, resonance " << resonance;
                    }
                }
            }
        }
    }
}

TEST(AdvancedFilter, ResponseMagnitudeForTheEditorCurve) {
    for (int model = 0; model <= int(FilterModel::SampleHold); ++model) {
        for (int mode = 0; mode <= int(FilterMode::Peak); ++mode) {
            for (float freq = 10.f; freq < 24000.f; freq *= 1.3f) {
                const float m = filter_response_magnitude(FilterMode(mode), FilterModel(model), 800.f, 0.7f,
                                                          freq, 48000.f);
                EXPECT_GE(m, 0.f);
                EXPECT_LE(m, 1.f);
                if (FilterMode(mode) == FilterMode::AllPass && FilterModel(model) != FilterModel::Comb &&
                    FilterModel(model) != FilterModel::SampleHold) {
                    EXPECT_GE(m, 0.6f);
                    EXPECT_LE(m, 0.84f);
                }
            }
        }
    }
    // Half level at the cutoff for the low- and high-pass pictures.
    EXPECT_FLOAT_EQ(
        filter_response_magnitude(FilterMode::LowPass, FilterModel::Standard, 1000.f, 0.f, 1000.f, 48000.f),
        0.5f);
    EXPECT_FLOAT_EQ(filter_response_magnitude(FilterMode::HighPass, FilterModel::LittleFatty, 1000.f, 0.f,
                                              1000.f, 48000.f),
                    0.5f);
    // Sample-and-hold ignores the mode.
    EXPECT_EQ(
        filter_response_magnitude(FilterMode::Notch, FilterModel::SampleHold, 1000.f, 0.3f, 3000.f, 48000.f),
        filter_response_magnitude(FilterMode::HighPass, FilterModel::SampleHold, 1000.f, 0.3f, 3000.f,
                                  48000.f));
    // The low-pass picture falls off more steeply for the four-pole models.
    EXPECT_LT(
        filter_response_magnitude(FilterMode::LowPass, FilterModel::Grandad, 1000.f, 0.f, 4000.f, 48000.f),
        filter_response_magnitude(FilterMode::LowPass, FilterModel::Standard, 1000.f, 0.f, 4000.f, 48000.f));
}

}  // namespace
}  // namespace varek::advanced_filter_test
