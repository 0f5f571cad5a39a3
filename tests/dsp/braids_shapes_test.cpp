// Measured behaviour of the macro oscillator's 27 shapes: bounds over the
// whole control range, pitch, and the characteristic spot checks.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/braids_osc/braids_oscillator.h"
#include "support/dsp_probe.h"
#include "support/pitch_probe.h"

namespace varek::braids_shapes_test {
namespace {

constexpr float RATE = 48000.f;

std::vector<float> render(BraidsWave shape, float freq, float timbre, float color, std::size_t frames,
                          float sync = 1.f, float rate = RATE) {
    BraidsOscillator osc;
    std::vector<float> out(frames);
    for (float& v : out) v = osc.next_sample(shape, freq, rate, timbre, color, sync);
    return out;
}

// Largest magnitude each shape may reach: the clamps of the classic shapes
// (1) and of the noisy and resonant ones (1.5); for the unclamped ones what
// their formulas allow (a sum of weights of 1, or 2 for the one-zero
// high-pass and the two attractors).
float bound(BraidsWave shape) {
    switch (shape) {
        case BraidsWave::Morph:
        case BraidsWave::WMap:
            return 0.9f;
        case BraidsWave::FltNoise:
        case BraidsWave::TripleRing:
        case BraidsWave::Swarm:
        case BraidsWave::TwinPk:
        case BraidsWave::Particle:
        case BraidsWave::Grain:
        case BraidsWave::Vosim:
        case BraidsWave::Vowel:
        case BraidsWave::VowelFof:
            return 1.5f;
        case BraidsWave::ResBp:
        case BraidsWave::Lorenz:
        case BraidsWave::Rossler:
            return 2.f;
        default:
            return 1.f;
    }
}

TEST(BraidsShapes, EveryShapeStaysFiniteAndWithinItsBoundsOverTheControlGrid) {
    const float controls[] = {0.f, 0.5f, 1.f};
    const float freqs[] = {55.f, 440.f, 5000.f};
    for (int s = 0; s < BRAIDS_WAVE_COUNT; ++s) {
        const auto shape = BraidsWave(s);
        for (float timbre : controls)
            for (float color : controls)
                for (float freq : freqs) {
                    const auto x = render(shape, freq, timbre, color, 12000);
                    ASSERT_TRUE(test::all_finite(x))
                        << "shape " << s << " T " << timbre << " C " << color << " f " << freq;
                    EXPECT_LE(test::peak(x), bound(shape) + 1e-6f)
                        << "shape " << s << " T " << timbre << " C " << color << " f " << freq;
                }
        const auto mid = render(shape, 440.f, 0.5f, 0.5f, 12000);
        EXPECT_GT(test::rms(mid), 1e-4) << "shape " << s << " is silent";
    }
}

TEST(BraidsShapes, PeriodicShapesRepeatAt440Hz) {
    struct Case {
        BraidsWave shape;
        std::vector<float> timbres;
        std::vector<float> colors;
    };
    const std::vector<float> all = {0.f, 0.5f, 1.f};
    const std::vector<Case> cases = {
        {BraidsWave::CSaw, all, all},
        {BraidsWave::Morph, all, all},
        {BraidsWave::SawSq, all, all},
        {BraidsWave::SinFold, all, all},
        {BraidsWave::Buzz, all, all},
        {BraidsWave::TripleSaw, {0.5f}, {0.5f}},  // detune 0
        {BraidsWave::Harmo, all, all},
        {BraidsWave::Fm, all, {2.f / 15.f, 6.f / 15.f}},      // ratios 1 and 2
        {BraidsWave::FeedFm, all, {2.f / 15.f, 6.f / 15.f}},  // ratios 1 and 2
        {BraidsWave::WTable, all, all},
        {BraidsWave::WLine, all, all},
        {BraidsWave::WMap, all, all},
        {BraidsWave::Swarm, {0.f}, all},  // spread 0
        {BraidsWave::TripleRing, all, all},
        {BraidsWave::Toy, {0.f}, all},  // held every sample
        {BraidsWave::Vosim, all, all},
        {BraidsWave::VowelFof, all, all},
        {BraidsWave::ResLp, all, all},
        {BraidsWave::ResBp, all, all},
    };
    const double period = RATE / 440.0;
    for (const Case& c : cases)
        for (float timbre : c.timbres)
            for (float color : c.colors) {
                const auto x = render(c.shape, 440.f, timbre, color, 9600);
                const std::span<const float> settled(x.data() + 4800, 4800);
                EXPECT_NEAR(test::autocorrelation_period(settled, 80, 150), period, 0.5)
                    << "shape " << int(c.shape) << " T " << timbre << " C " << color;
            }
}

TEST(BraidsShapes, MorphIsASquareAtFullTimbreAndAlmostASineJustBelow) {
    const auto square = render(BraidsWave::Morph, 440.f, 1.f, 0.f, 4800);
    for (float v : square) ASSERT_EQ(std::fabs(v), 0.9f);
    EXPECT_EQ(square[0], 0.9f);
    EXPECT_NEAR(test::goertzel_amplitude(square, 1320.0, RATE), 0.9 * 4.0 / (3.0 * std::numbers::pi), 0.02);

    const auto sine = render(BraidsWave::Morph, 440.f, 0.999f, 0.f, 4800);
    EXPECT_NEAR(test::goertzel_amplitude(sine, 440.0, RATE), 0.9, 0.01);
    EXPECT_LT(test::goertzel_amplitude(sine, 1320.0, RATE), 0.005);
}

TEST(BraidsShapes, HarmoWeighsItsHarmonicsByAGaussianAroundTheTimbreCentre) {
    // Centre at harmonic 1 (timbre 0), sigma 0.5 (colour 0): weights
    // exp(-(i - 1)^2 / 0.5), normalised by their sum.
    double weights[12], total = 0.0;
    for (int i = 1; i <= 12; ++i) total += weights[i - 1] = std::exp(-(i - 1.0) * (i - 1.0) / 0.5);
    const auto x = render(BraidsWave::Harmo, 400.f, 0.f, 0.f, 4800);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(test::goertzel_amplitude(x, 400.0 * i, RATE), weights[i - 1] / total, 1e-3)
            << "harmonic " << i;

    // Centre on harmonic 6 (timbre 5/11): the sixth is the strongest.
    const auto centred = render(BraidsWave::Harmo, 400.f, 5.f / 11.f, 0.2f, 4800);
    const double sixth = test::goertzel_amplitude(centred, 2400.0, RATE);
    for (int i : {1, 4, 5, 7, 8, 12})
        EXPECT_LT(test::goertzel_amplitude(centred, 400.0 * i, RATE), sixth) << i;
}

TEST(BraidsShapes, VowelPutsItsFormantsAtTheVowelFrequencies) {
    struct Case {
        float fundamental;
        float color;
        double f1, f2, f3;
    };
    const Case cases[] = {
        {100.f, 0.f, 730.0, 1090.0, 2440.0},   // vowel a
        {100.f, 1.f, 1460.0, 2180.0, 4880.0},  // colour 1 doubles them
        {10.f, 0.f, 365.0, 545.0, 1220.0},     // below 20 Hz they follow the pitch down
    };
    for (const Case& c : cases) {
        const auto x = render(BraidsWave::Vowel, c.fundamental, 0.f, c.color, 48000);
        const std::span<const float> settled(x.data() + 4800, x.size() - 4800);
        const double a1 = test::goertzel_amplitude(settled, c.f1, RATE);
        const double a2 = test::goertzel_amplitude(settled, c.f2, RATE);
        const double a3 = test::goertzel_amplitude(settled, c.f3, RATE);
        // Formant levels 1 : 0.5 : 0.25, far above the spectrum between them.
        EXPECT_NEAR(a2 / a1, 0.5, 0.02) << c.fundamental << " Hz, colour " << c.color;
        EXPECT_NEAR(a3 / a1, 0.25, 0.02) << c.fundamental << " Hz, colour " << c.color;
        const double between = test::goertzel_amplitude(settled, 0.5 * (c.f2 + c.f3), RATE);
        EXPECT_GT(a3, 10.0 * between) << c.fundamental << " Hz, colour " << c.color;
    }
}

TEST(BraidsShapes, WavetableReadsGiveTheTableSineAndTheColourQuantisation) {
    // Table 0 at timbre 0 is a sine of peak 0.9; colour blends in a full-scale sine.
    const auto plain = render(BraidsWave::WTable, 440.f, 0.f, 0.f, 4800);
    EXPECT_NEAR(test::goertzel_amplitude(plain, 440.0, RATE), 0.9, 0.005);
    const auto blended = render(BraidsWave::WTable, 440.f, 0.f, 1.f, 4800);
    EXPECT_NEAR(test::goertzel_amplitude(blended, 440.0, RATE), 0.95, 0.005);

    // WLine at colour 1 lands on quarter steps; at 0.001 it is not quantised.
    for (float v : render(BraidsWave::WLine, 440.f, 0.3f, 1.f, 2400)) ASSERT_EQ(v * 4.f, std::round(v * 4.f));
    const auto smooth = render(BraidsWave::WLine, 440.f, 0.f, 0.001f, 2400);
    EXPECT_EQ(smooth, std::vector<float>(plain.begin(), plain.begin() + 2400));
}

TEST(BraidsShapes, ChaoticShapesStayBoundedForLongRunsAtAnyPitch) {
    const float freqs[] = {1.f, 55.f, 440.f, 5000.f, 23000.f};
    const float controls[] = {0.f, 0.5f, 1.f};
    for (BraidsWave shape : {BraidsWave::Lorenz, BraidsWave::Rossler, BraidsWave::ChaosFm}) {
        for (float f : freqs)
            for (float t : controls)
                for (float c : controls) {
                    const auto x = render(shape, f, t, c, 96000);
                    ASSERT_TRUE(test::all_finite(x));
                    EXPECT_LE(test::peak(x), bound(shape)) << int(shape) << " " << f << " " << t << " " << c;
                }
    }
    // Lorenz at timbre 0, colour 0 reads 0.05 x with x held to +-40.
    EXPECT_LE(test::peak(render(BraidsWave::Lorenz, 440.f, 0.f, 0.f, 96000)), 2.f);
}

TEST(BraidsShapes, ParticleFiresOnEverySampleAtTimbreZeroAndOnAboutHalfAtOne) {
    // Each impulse pulls the first resonator's memory up; count the rises.
    auto rises = [](const std::vector<float>& x) {
        std::size_t n = 0;
        for (std::size_t i = 1; i < x.size(); ++i) n += x[i] > x[i - 1] ? 1 : 0;
        return double(n) / double(x.size() - 1);
    };
    // At 20 Hz all three resonators decay slowly and rise only when struck.
    EXPECT_GT(rises(render(BraidsWave::Particle, 20.f, 0.f, 0.f, 4800)), 0.99);
    EXPECT_NEAR(rises(render(BraidsWave::Particle, 20.f, 1.f, 0.f, 48000)), 0.5, 0.05);
}

}  // namespace
}  // namespace varek::braids_shapes_test
