#include "dsp/granular_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/dsp_probe.h"

namespace varek::granular_oscillator_test {
namespace {

constexpr float RATE = 48000.f;

struct Settings {
    float freq = 100.f;
    float grain_ms = 1.f;
    float scatter = 0.f;
    float density = 200.f;
    float pitch = 1.f;
};

std::vector<float> render(GranularOscillator& osc, const Settings& s, std::size_t blocks) {
    std::vector<float> out(blocks * GRANULAR_BLOCK, 0.f);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::span<float, GRANULAR_BLOCK> block(out.data() + b * GRANULAR_BLOCK, GRANULAR_BLOCK);
        osc.render(block, s.freq, s.grain_ms, s.scatter, s.density, s.pitch);
    }
    return out;
}

GranularOscillator loaded_with(float value) {
    GranularOscillator osc;
    osc.set_sample_rate(RATE);
    std::array<float, GRANULAR_SOURCE_SAMPLES> source;
    source.fill(value);
    osc.load_source(source);
    return osc;
}

// Start and length of every burst of non-zero output.
std::vector<std::pair<std::size_t, std::size_t>> bursts(const std::vector<float>& x) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < x.size();) {
        if (x[i] == 0.f) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < x.size() && x[i] != 0.f) ++i;
        out.emplace_back(start, i - start);
    }
    return out;
}

TEST(GranularOscillator, Density200At48kStartsAOneMillisecondGrainOf64SamplesEvery240) {
    GranularOscillator osc = loaded_with(1.f);
    const auto x = render(osc, Settings{}, 30);
    const auto found = bursts(x);
    ASSERT_EQ(found.size(), 8u);  // 1920 samples: grains at 0, 240, ..., 1680
    for (std::size_t g = 0; g < found.size(); ++g) {
        // The Hann window's first sample is 0, so a 64-sample grain shows 63.
        EXPECT_EQ(found[g].first, 240 * g + 1) << "grain " << g;
        EXPECT_EQ(found[g].second, 63u) << "grain " << g;
    }
    // A grain's peak: 0.25 x window 1 x amplitude 0.7..1.
    for (auto [start, length] : found) {
        const float top = x[start + 31];
        EXPECT_GE(top, 0.25f * 0.7f - 1e-6f);
        EXPECT_LE(top, 0.25f + 1e-6f);
    }
}

TEST(GranularOscillator, LongGrainsOverlapAtMostEightDeep) {
    // 500 ms grains hold 2048 samples; with one every 240 samples the ninth
    // would start at 1920, but no slot frees until sample 2048.
    GranularOscillator osc = loaded_with(1.f);
    Settings s;
    s.grain_ms = 500.f;
    std::size_t most = 0;
    bool ninth_waited = false;
    for (std::size_t block = 0; block < 40; ++block) {
        std::array<float, GRANULAR_BLOCK> out{};
        osc.render(out, s.freq, s.grain_ms, s.scatter, s.density, s.pitch);
        std::size_t active = 0;
        for (const GrainSlot& g : osc.grain_slots()) active += g.active ? 1 : 0;
        most = std::max(most, active);
        // Sample 1983 (end of block 30): eight grains, slot 0 has not finished.
        if (block == 30) ninth_waited = active == 8 && osc.grain_slots()[0].window_phase < 1.f;
    }
    EXPECT_EQ(most, 8u);
    EXPECT_TRUE(ninth_waited);
}

TEST(GranularOscillator, ScatterZeroReadsFromCellZeroAtTheBaseIncrement) {
    // A ramp source: the first grain's reads climb from cell 0 by
    // freq x pitch / rate x 2048 cells per sample.
    GranularOscillator osc;
    osc.set_sample_rate(RATE);
    std::array<float, GRANULAR_SOURCE_SAMPLES> ramp;
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i);
    osc.load_source(ramp);
    std::array<float, GRANULAR_BLOCK> out{};
    // 375 Hz x pitch 0.375 at 48 kHz: exactly 6 cells per sample.
    osc.render(out, 375.f, 10.f, 0.f, 0.5f, 0.375f);
    const GrainSlot& g = osc.grain_slots()[0];
    EXPECT_EQ(g.increment, 6.f);
    EXPECT_EQ(g.position, 64.f * 6.f);
    EXPECT_FLOAT_EQ(g.window_increment, 1.f / 480.f);
    EXPECT_EQ(out[0], 0.f);
    // Each of the 512 source samples fills four cells: sample n reads source
    // sample trunc(cell / 4); divided by the window it leaves one constant,
    // the grain's amplitude.
    const double amplitude = out[1] / (0.25 * (0.5 - 0.5 * std::cos(2.0 * M_PI / 480.0)) * 1.0);  // cell 6
    EXPECT_GE(amplitude, 0.7);
    EXPECT_LE(amplitude, 1.0);
    for (int n = 2; n < 64; ++n) {
        const double cell = 6.0 * n;
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * n / 480.0);
        EXPECT_NEAR(out[std::size_t(n)] / (0.25 * window * std::trunc(cell / 4.0)), amplitude, 1e-3) << n;
    }
}

TEST(GranularOscillator, SilentBeforeTheFirstNoteAndFiniteAtExtremes) {
    GranularOscillator quiet;
    quiet.set_sample_rate(RATE);
    for (float v : render(quiet, Settings{}, 20)) ASSERT_EQ(v, 0.f);

    GranularOscillator osc = loaded_with(0.9f);
    const Settings extremes[] = {
        {20000.f, 1.f, 1.f, 200.f, 4.f},
        {20.f, 500.f, 1.f, 0.5f, 0.25f},
        {5000.f, 37.f, 0.5f, 200.f, 4.f},
    };
    for (const Settings& s : extremes) {
        const auto x = render(osc, s, 200);
        EXPECT_TRUE(test::all_finite(x));
        EXPECT_LE(test::peak(x), 8.f * 0.25f * 0.9f);
    }
}

}  // namespace
}  // namespace varek::granular_oscillator_test
