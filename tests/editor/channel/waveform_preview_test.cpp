/*
 * Checks the waveform preview of a channel editor. waveform_sample maps a phase between 0 and 1 to
 * a level for the chosen synth type, wave, Braids model, sync and pulse width; waveform_points
 * fits those levels into a box; draw_waveform_preview paints them; waveform_tooltip names what is
 * shown. The last test renders the audio oscillator and checks that each basic preview shape
 * matches what it plays, up to a shift of phase.
 */
#include "editor/channel/waveform_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "dsp/oscillator.h"
#include "params/channel_enums.h"
#include "support/editor/recording_painter.h"

namespace varek {
namespace {

using test::PaintedShape;
using test::RecordingPainter;

// The indices these tests pass as WaveformInputs::wave.
constexpr int SINE = 0, TRIANGLE = 1, SQUARE = 2, SAWTOOTH = 3, NOISE = 4;

// By default sync 1 draws two cycles and pulse width 0.5 an even square, as the tests below show.
WaveformInputs basic(int wave, float sync = 1.f, float pwm = 0.5f) {
    WaveformInputs in;
    in.wave = wave;
    in.sync = sync;
    in.pwm = pwm;
    return in;
}

// Switches to Braids, where the model, timbre and colour pick the shape.
WaveformInputs braids(int model, float timbre = 0.5f, float color = 0.5f) {
    WaveformInputs in;
    in.synth_type = int(SynthType::Braids);
    in.braids_model = model;
    in.timbre = timbre;
    in.color = color;
    return in;
}

std::vector<float> samples(const WaveformInputs& in) {
    std::vector<float> v(WAVEFORM_PREVIEW_POINTS);
    for (int k = 0; k < WAVEFORM_PREVIEW_POINTS; ++k)
        v[std::size_t(k)] = waveform_sample(in, float(k) / 255.f);
    return v;
}

// A sawtooth falls back once per cycle drawn.
int cycles_of_saw(float sync) {
    const std::vector<float> v = samples(basic(SAWTOOTH, sync));
    int falls = 0;
    // A drop of more than 1 between neighbours counts as the ramp's reset, which falls by about 2,
    // rather than one of its small rising steps.
    for (std::size_t k = 1; k < v.size(); ++k) falls += v[k] < v[k - 1] - 1.f ? 1 : 0;
    return falls;
}

TEST(WaveformPreview, SyncSetsHowManyCyclesAreDrawn) {
    // The cycles drawn are twice the sync: 1 gives 2, 2.5 gives 5, and at 4 they reach the limit
    // of 8 that sync 16 also shows.
    EXPECT_EQ(cycles_of_saw(1.f), 2);
    EXPECT_EQ(cycles_of_saw(2.5f), 5);
    EXPECT_EQ(cycles_of_saw(4.f), 8);
    EXPECT_EQ(cycles_of_saw(16.f), 8);
}

TEST(WaveformPreview, SquareIsHighForThePulseWidthOfEachCycle) {
    const std::vector<float> v = samples(basic(SQUARE, 1.f, 0.25f));
    for (int k = 0; k < WAVEFORM_PREVIEW_POINTS; ++k) {
        // Sync 1 draws two cycles, so the phase runs at twice t and p is its fractional part.
        const float phi = float(k) / 255.f * 2.f;
        const float p = phi - std::floor(phi);
        EXPECT_EQ(v[std::size_t(k)], p < 0.25f ? 1.f : -1.f) << k;
    }
}

TEST(WaveformPreview, GranularDrawsASineWhateverTheWaveOrModel) {
    // Model 20 and a square wave are set only to show that the granular type ignores them; it
    // draws a sine of amplitude 0.8.
    WaveformInputs in = braids(20);
    in.synth_type = int(SynthType::Granular);
    in.wave = SQUARE;
    EXPECT_NEAR(waveform_sample(in, 0.125f), 0.8f, 1e-6f);  // a quarter of the first of two cycles
    EXPECT_NEAR(waveform_sample(in, 0.375f), -0.8f, 1e-6f);
    EXPECT_EQ(waveform_tooltip(in), "Granular");
}

TEST(WaveformPreview, CarrierTypesDrawTheirBasicWaveAndUnknownIndicesReadAsTheFirst) {
    for (SynthType type : {SynthType::Fm, SynthType::Ring, SynthType::Cluster}) {
        WaveformInputs in = basic(TRIANGLE);
        in.synth_type = int(type);
        EXPECT_EQ(samples(in), samples(basic(TRIANGLE)));
    }
    WaveformInputs unknown = basic(9);
    unknown.synth_type = 6;
    // Wave 9 and synth type 6 read as index 0, a sine; model 40 likewise reads as model 0.
    EXPECT_EQ(samples(unknown), samples(basic(SINE)));
    EXPECT_EQ(waveform_tooltip(unknown), "Sine");
    WaveformInputs model = braids(40);
    EXPECT_EQ(samples(model), samples(braids(0)));
    EXPECT_EQ(waveform_tooltip(model), "Braids: CSaw");
}

TEST(WaveformPreview, NoiseChangesFromCycleToCycleWhileFilteredNoiseRepeats) {
    // Two cycles are drawn: t and t + 0.5 are the same phase (exactly, as k / 256 is).
    int noise_differs = 0;
    for (int k = 0; k < 128; ++k) {
        const float t = float(k) / 256.f;
        // Model 16 gives the same level a cycle later, while plain noise differs at more than 100
        // of the 128 phases.
        EXPECT_EQ(waveform_sample(braids(16), t), waveform_sample(braids(16), t + 0.5f)) << k;
        noise_differs += waveform_sample(basic(NOISE), t) != waveform_sample(basic(NOISE), t + 0.5f) ? 1 : 0;
    }
    EXPECT_GT(noise_differs, 100);
}

TEST(WaveformPreview, ToyPulseWidensWithTimbre) {
    auto high_share = [](float timbre) {
        const std::vector<float> v = samples(braids(15, timbre));
        // The share of points exactly at 1 is the share of each cycle spent high.
        return float(std::count(v.begin(), v.end(), 1.f)) / float(v.size());
    };
    EXPECT_NEAR(high_share(0.f), 0.3f, 0.02f);
    EXPECT_NEAR(high_share(1.f), 0.7f, 0.02f);
}

TEST(WaveformPreview, EveryModelStaysInsideTheBoxForAnyTimbreAndColour) {
    // Models 0 to 26, at the ends and middle of timbre and colour, all keep y between 1 and 43 in
    // a 44-point box.
    for (int model = 0; model < 27; ++model) {
        for (float timbre : {0.f, 0.5f, 1.f}) {
            for (float color : {0.f, 0.5f, 1.f}) {
                const WaveformPoints points =
                    waveform_points(braids(model, timbre, color), ImVec2(0, 0), ImVec2(156, 44));
                for (const ImVec2& p : points) {
                    ASSERT_TRUE(p.y >= 1.f && p.y <= 43.f) << model << " " << timbre << " " << color;
                }
            }
        }
    }
}

TEST(WaveformPreview, ExtremesLieFivePointsInsideTheEdges) {
    const WaveformPoints points = waveform_points(basic(SQUARE), ImVec2(100, 200), ImVec2(256, 244));
    // A box from y 200 to 244 has its centre at 222; the extremes land at 205 and 239, 5 points
    // inside each edge, and x spans 100 to 256 exactly.
    EXPECT_FLOAT_EQ(points.front().x, 100.f);
    EXPECT_FLOAT_EQ(points.back().x, 256.f);
    EXPECT_FLOAT_EQ(points.front().y, 205.f);  // high: A = 17 above the centre 222
    // Point 100 sits at t = 100 / 255 ≈ 0.392, and twice that is 0.784.
    EXPECT_FLOAT_EQ(points[100].y, 239.f);     // p = 0.78: low
}

TEST(WaveformPreview, PaintsBackgroundGridFillGlowCurveAndOutlineInThatOrder) {
    RecordingPainter painter;
    draw_waveform_preview(painter, ImVec2(0, 0), ImVec2(156, 44), basic(SINE));
    using Kind = PaintedShape::Kind;
    const auto& p = painter.shapes;
    // 265 shapes in all; the checks below touch indices 0, 1, 3 and 5, the curve second to last
    // and the outline last.
    ASSERT_EQ(p.size(), 1u + 1u + 3u + 256u + 3u + 1u);
    EXPECT_EQ(p[0].kind, Kind::RectFilled);
    EXPECT_EQ(p[0].colour, (Rgba{8, 12, 20, 255}));
    EXPECT_EQ(p[1].colour, (Rgba{255, 255, 255, 20}));
    // 78 and 22 are half of the 156-point width and the 44-point height, so these shapes sit on
    // the box's centre lines.
    EXPECT_FLOAT_EQ(p[3].points[0].x, 78.f);
    EXPECT_EQ(p[5].colour, (Rgba{160, 235, 130, 9}));
    EXPECT_FLOAT_EQ(p[5].points[0].y, 22.f);
    const PaintedShape& curve = p[p.size() - 2];
    EXPECT_EQ(curve.kind, Kind::Polyline);
    EXPECT_EQ(curve.points.size(), 256u);
    EXPECT_EQ(curve.colour, (Rgba{168, 242, 140, 255}));
    EXPECT_FLOAT_EQ(curve.width, 1.5f);
    EXPECT_EQ(p.back().kind, Kind::RectOutline);
    EXPECT_EQ(p.back().colour, (Rgba{70, 110, 90, 180}));
}

TEST(WaveformPreview, TooltipNamesWaveCarrierOrModel) {
    struct Case {
        SynthType type;
        int wave, model;
        const char* text;
    };
    // FM and Ring put two spaces before the carrier's wave name; Cluster names no wave.
    for (const Case c : {
             Case{SynthType::Wave, SAWTOOTH, 0, "Sawtooth"},
             Case{SynthType::Fm, SQUARE, 0, "FM  carrier: Square"},
             Case{SynthType::Ring, TRIANGLE, 0, "Ring  carrier: Triangle"},
             Case{SynthType::Cluster, SINE, 0, "Cluster oscillator"},
             Case{SynthType::Braids, SINE, 5, "Braids: 3×Saw"},
             Case{SynthType::Braids, SINE, 26, "Braids: Rössler"},
         }) {
        WaveformInputs in = basic(c.wave);
        in.synth_type = int(c.type);
        in.braids_model = c.model;
        EXPECT_EQ(waveform_tooltip(in), c.text);
    }
}

// One cycle of what the audio oscillator renders, 256 points of it.
std::vector<float> rendered_cycle(OscWave wave, float pulse_width) {
    constexpr int period = 256;
    Oscillator osc(44100.f);
    osc.wave = wave;
    osc.pulse_width = pulse_width;
    // A frequency of 44100 / 256 at a sample rate of 44100 makes each cycle exactly 256 samples.
    osc.frequency = 44100.f / float(period);
    osc.reset();
    // Eight cycles are rendered and only the last one is kept.
    std::vector<float> out(std::size_t(period) * 8);
    osc.render(out, {}, {}, 1.f);
    std::vector<float> cycle(256);
    const std::size_t start = out.size() - std::size_t(period);  // the DC blocker settled
    for (std::size_t k = 0; k < cycle.size(); ++k) cycle[k] = out[start + k];
    return cycle;
}

// The correlation of a with b turned by `shift` points.
double correlation(const std::vector<float>& a, const std::vector<float>& b, std::size_t shift) {
    // Pearson correlation: both means are removed, then the sum of products is divided by the root
    // of both energies, so the result lies between −1 and 1; b is read circularly from shift.
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size());
    const double mb = std::accumulate(b.begin(), b.end(), 0.0) / double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double bi = b[(i + shift) % b.size()];
        ab += (a[i] - ma) * (bi - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (bi - mb) * (bi - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// How well a matches b in the phase where they match best: the picture may
// start its cycle elsewhere (the triangle at its low point), but the shape
// must be the one heard. The oscillator's DC blocker tilts flat parts a little.
double best_correlation(const std::vector<float>& a, const std::vector<float>& b) {
    // −1 is the lowest correlation possible, so the first shift tried replaces it.
    double best = -1.0;
    for (std::size_t shift = 0; shift < b.size(); ++shift) best = std::max(best, correlation(a, b, shift));
    return best;
}

TEST(WaveformPreview, BasicWavesHaveTheShapeTheOscillatorRenders) {
    struct Case {
        int wave;
        OscWave rendered;
        float pwm;
    };
    for (const Case c : {Case{SINE, OscWave::Sine, 0.5f}, Case{TRIANGLE, OscWave::Triangle, 0.5f},
                         Case{SQUARE, OscWave::Square, 0.5f}, Case{SQUARE, OscWave::Square, 0.25f},
                         Case{SAWTOOTH, OscWave::Sawtooth, 0.5f}}) {
        // Half a sync draws one cycle over the 256 points.
        std::vector<float> preview(256);
        for (int k = 0; k < 256; ++k)
            preview[std::size_t(k)] = waveform_sample(basic(c.wave, 0.5f, c.pwm), k / 256.f);
        // The square is checked at pulse widths 0.5 and 0.25, each against a render with the same
        // width.
        EXPECT_GT(best_correlation(preview, rendered_cycle(c.rendered, c.pwm)), 0.97)
            << c.wave << " " << c.pwm;
    }
}

}  // namespace
}  // namespace varek
