/*
 * Renders the oscillator in short blocks and checks the cycle length of tempo-synced rates, the
 * square wave's levels under each polarity, scaling by depth, and the random wave's one value per
 * cycle. Each test sets the sample rate first, then the public fields rate, depth, wave and
 * polarity, and only then renders. The random test also covers a restart in mid-cycle, where the
 * held value must last until the phase next wraps.
 */
#include "dsp/lfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/dsp_probe.h"

namespace varek::lfo_test {
namespace {

// Each call continues from the oscillator's current state, in spans of at most 64 samples with a
// shorter last one; for n = 150 that is 64, 64 and 22.
std::vector<float> render(Lfo& lfo, std::size_t n) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; i += 64)
        lfo.process(std::span(out).subspan(i, std::min<std::size_t>(64, n - i)));
    return out;
}

TEST(Lfo, TempoSyncedCycleLastsTheDivision) {
    struct Case {
        float rate;
        SyncDivision division;
        double period_samples;
    };
    // 120 BPM: one beat is half a second.
    const Case cases[] = {
        {48000.f, SyncDivision::Div1_4, 24000.0},    {48000.f, SyncDivision::Div1_8T, 8000.0},
        {48000.f, SyncDivision::Div1_16, 6000.0},    {48000.f, SyncDivision::Div4_1, 384000.0},
        {192000.f, SyncDivision::Div4_1, 1536000.0}, {8000.f, SyncDivision::Div1_32, 500.0},
    };
    // At 120 BPM a beat is 0.5 s. A 1/8 triplet is a third of a beat, 8000 samples at 48 kHz. 4/1
    // is sixteen beats, 384000 samples. 1/32 is an eighth of a beat, 500 samples at 8 kHz.
    for (const Case c : cases) {
        Lfo lfo;
        lfo.set_sample_rate(c.rate);
        lfo.depth = 1.f;
        lfo.rate = lfo_sync_rate(120.f, c.division);
        // Three and a half periods give the estimator at least three whole cycles, and the
        // tolerance is half a sample.
        const auto out = render(lfo, std::size_t(c.period_samples * 3.5));
        EXPECT_NEAR(test::period_estimate(out), c.period_samples, 0.5)
            << c.rate << " div " << int(c.division);
    }
}

TEST(Lfo, SquareFollowsPolarity) {
    struct Case {
        LfoPolarity polarity;
        float first_half, second_half;
    };
    for (const Case c : {Case{LfoPolarity::Bipolar, 1.f, -1.f}, Case{LfoPolarity::UniPlus, 1.f, 0.f},
                         Case{LfoPolarity::UniMinus, 0.f, -1.f}}) {
        Lfo lfo;
        lfo.set_sample_rate(1000.f);
        lfo.rate = 10.f;  // 100 samples per cycle
        lfo.depth = 1.f;
        lfo.wave = LfoWave::Square;
        lfo.polarity = c.polarity;
        const auto out = render(lfo, 300);
        // Offsets 10 and 40 lie inside the first half of each 100-sample cycle and 60 and 90
        // inside the second, clear of both edges.
        for (std::size_t cycle = 0; cycle < 3; ++cycle) {
            EXPECT_EQ(out[cycle * 100 + 10], c.first_half);
            EXPECT_EQ(out[cycle * 100 + 40], c.first_half);
            EXPECT_EQ(out[cycle * 100 + 60], c.second_half);
            EXPECT_EQ(out[cycle * 100 + 90], c.second_half);
        }
    }
}

TEST(Lfo, DepthScalesTheOutput) {
    Lfo lfo;
    lfo.set_sample_rate(1000.f);
    lfo.rate = 10.f;
    lfo.depth = 0.25f;
    lfo.wave = LfoWave::Triangle;
    const auto out = render(lfo, 200);
    // The triangle reaches its full swing, so the peak equals the depth exactly.
    EXPECT_FLOAT_EQ(test::peak(out), 0.25f);
}

TEST(Lfo, RandomHoldsOneValuePerCycleAndKeepsItOverARestart) {
    Lfo lfo;
    lfo.set_sample_rate(1000.f);
    lfo.rate = 10.f;  // 100 samples per cycle
    lfo.depth = 1.f;
    lfo.wave = LfoWave::Random;
    auto out = render(lfo, 1000);
    // The first cycle holds the start value 0; each wrap draws a new one.
    std::vector<std::size_t> changes;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] != out[i - 1]) changes.push_back(i);
    }
    ASSERT_GE(changes.size(), 8u);
    // Changes come only at wraps, so their spacing should be one 100-sample cycle, give or take a
    // sample.
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(double(changes[i] - changes[i - 1]), 100.0, 1.0);
    for (float v : out) EXPECT_LE(std::fabs(v), 1.f);

    // A restart mid-cycle keeps the held value until the phase wraps again.
    render(lfo, 50);
    // After 1050 samples the phase is halfway through a cycle, and this sample shows the value
    // then held.
    const float held = render(lfo, 1)[0];
    lfo.restart();
    out = render(lfo, 150);
    // Output still holds that value at 98 samples and differs by 110, which places the next wrap
    // about one cycle after the restart.
    EXPECT_EQ(out[0], held);
    EXPECT_EQ(out[98], held);
    EXPECT_NE(out[110], held);
}

}  // namespace
}  // namespace varek::lfo_test
