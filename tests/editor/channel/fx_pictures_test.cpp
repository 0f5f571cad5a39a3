// The mix and effects page's live pictures through a recording painter:
// what each draws for the settings that matter, and the EQ curve against
// the voice's own EQ measured with a sine.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/biquad.h"
#include "editor/channel/fx_activity_box.h"
#include "editor/channel/fx_shape_pictures.h"
#include "editor/channel/fx_spectral_picture.h"
#include "editor/channel/fx_time_pictures.h"
#include "support/editor/recording_painter.h"

namespace varek {
namespace {

using test::PaintedShape;
using test::RecordingPainter;
using Kind = PaintedShape::Kind;

// Paints each effect picture of the mix page into a RecordingPainter and checks the recorded
// shapes, colours, widths and texts rather than pixels. Every picture is painted at ORIGIN (10,
// 20) with its far corner from corner(), so expected coordinates are ORIGIN plus offsets inside
// the picture. Helpers pick out one drawn series by kind, colour and line width. The EQ tests
// rebuild the plotted curve from its segments and compare it with three Biquad bands fed a sine.
// The activity-box tests check sideband caption placement through sideband_caption_centres.
const ImVec2 ORIGIN(10.f, 20.f);

ImVec2 corner(ImVec2 size) {
    return ImVec2(ORIGIN.x + size.x, ORIGIN.y + size.y);
}

// Compares every coordinate exactly, with no tolerance, because two paints of the same settings
// must repeat exactly. Lists of different lengths fail at once.
bool same_points(const std::vector<ImVec2>& a, const std::vector<ImVec2>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

// Matches whole texts only; a caption that merely contains the string does not count.
bool has_text(const RecordingPainter& painter, std::string_view text) {
    for (const std::string& t : painter.texts()) {
        if (t == text) return true;
    }
    return false;
}

// The pictures mark their layers only by colour and width, so this filter is how a test isolates
// one series, such as the EQ curve at width 1.5. Rgba is compared whole, alpha included.
std::vector<PaintedShape> lines_of(const RecordingPainter& painter, Rgba colour, float width) {
    std::vector<PaintedShape> found;
    for (const PaintedShape& s : painter.of(Kind::Line)) {
        if (s.colour == colour && s.width == width) found.push_back(s);
    }
    return found;
}

// ---- delay ----

RecordingPainter delay_picture(float send, float time, float feedback) {
    // Only send, time and feedback are set; every other field keeps its FxParams default. The
    // returned recording holds exactly what one paint produced.
    FxParams fx;
    fx.delay_send.set_plain_value(send);
    fx.delay_time.set_plain_value(time);
    fx.delay_feedback.set_plain_value(feedback);
    RecordingPainter painter;
    paint_delay_picture(painter, ORIGIN, corner(DELAY_PICTURE_SIZE), fx);
    return painter;
}

TEST(DelayPicture, TapsFollowTimeAndFeedbackAndTheCaptionItsUnit) {
    // Nearly no send: the grid, the centre line and a dash, nothing else.
    const RecordingPainter quiet = delay_picture(0.005f, 200.f, 0.3f);
    // A send of 0.005 counts as off. The only text is the dash, and no filled rectangle is drawn,
    // so neither the dry bar nor any tap appears.
    EXPECT_EQ(quiet.texts(), std::vector<std::string>{"\u2014"});
    EXPECT_TRUE(quiet.of(Kind::RectFilled).empty());
    EXPECT_EQ(quiet.of(Kind::Line).size(), 4u);  // lines at 500, 1000, 1500 ms and the centre

    // Rectangles: the dry bar, then a bar and a halo per tap.
    struct Case {
        float send, time, feedback;
        std::size_t taps;
        const char* caption;
    };
    const Case cases[] = {
        {1.f, 1000.f, 0.3f, 1, "1.00s"},  // the second tap would sit on the right edge
        {1.f, 999.6f, 0.f, 1, "1000ms"},  // feedback 0: one tap
        {1.f, 2000.f, 0.5f, 0, "2.00s"},  // the first tap lies past the edge
        {1.f, 200.f, 0.95f, 9, "200ms"},  // nine at most
        {0.5f, 100.f, 0.2f, 3, "100ms"},  // 0.5, 0.1, 0.02, then 0.004 under the floor
    };
    for (const Case& c : cases) {
        const RecordingPainter p = delay_picture(c.send, c.time, c.feedback);
        // The count is 1 + 2 × taps. Nine taps expect 19 rectangles. A 2 s time, whose first tap
        // falls off the box, expects only the dry bar.
        EXPECT_EQ(p.of(Kind::RectFilled).size(), 1 + 2 * c.taps) << c.time << " " << c.feedback;
        EXPECT_EQ(p.texts(), std::vector<std::string>{c.caption});
    }
    // Taps sit one delay time apart: 200 ms is 18 points of a 180-point, 2 s box.
    const RecordingPainter nine = delay_picture(1.f, 200.f, 0.95f);
    const auto rects = nine.of(Kind::RectFilled);
    // rects[0] is the dry bar and each tap adds a bar and then its halo, so rects[1] and rects[3]
    // are the first two tap bars. Each x centre is the midpoint of a bar's two corners.
    const float first = (rects[1].points[0].x + rects[1].points[1].x) * 0.5f;
    const float second = (rects[3].points[0].x + rects[3].points[1].x) * 0.5f;
    // 180 points over 2 s is 0.09 points per ms, so 200 ms lands 18 points right of the box's left
    // edge.
    EXPECT_NEAR(first, ORIGIN.x + 18.f, 1e-4f);
    EXPECT_NEAR(second - first, 18.f, 1e-4f);
}

// ---- reverb ----

FxParams reverb_settings(float size, float decay, float damp, float pinch, float squeeze, bool frozen) {
    // Size, decay, pinch and squeeze are set in their plain units; freeze becomes 1 or 0.
    FxParams fx;
    fx.reverb_size.set_plain_value(size);
    fx.reverb_decay.set_plain_value(decay);
    fx.reverb_damp.set_plain_value(damp);
    fx.reverb_pinch.set_plain_value(pinch);
    fx.reverb_squeeze.set_plain_value(squeeze);
    fx.reverb_freeze.set_plain_value(frozen ? 1.f : 0.f);
    return fx;
}

// Tail lines are told apart from the rest only by their width of 1 point; any other line of that
// width would be counted too.
std::vector<PaintedShape> tail_lines(const RecordingPainter& painter) {
    std::vector<PaintedShape> tail;
    for (const PaintedShape& s : painter.of(Kind::Line)) {
        if (s.width == 1.f) tail.push_back(s);
    }
    return tail;
}

TEST(ReverbPicture, TheTailRepeatsForTheSameSettingsAndFreezingTurnsItTeal) {
    const FxParams fx = reverb_settings(100.f, 100.f, 0.f, 0.f, 100.f, false);
    RecordingPainter once;
    RecordingPainter again;
    paint_reverb_picture(once, ORIGIN, corner(REVERB_PICTURE_SIZE), fx);
    paint_reverb_picture(again, ORIGIN, corner(REVERB_PICTURE_SIZE), fx);
    // Two paints of identical settings must give the same shapes in the same order, with identical
    // points and colours. Whatever scatter the tail has must therefore be reproducible from the
    // settings alone.
    ASSERT_EQ(once.shapes.size(), again.shapes.size());
    for (std::size_t i = 0; i < once.shapes.size(); ++i) {
        EXPECT_TRUE(same_points(once.shapes[i].points, again.shapes[i].points));
        EXPECT_EQ(once.shapes[i].colour, again.shapes[i].colour);
    }
    // Squeeze decides how many tail lines are tried: 20 at 0, 160 at 100.
    const std::size_t full = tail_lines(once).size();
    RecordingPainter thin;
    paint_reverb_picture(thin, ORIGIN, corner(REVERB_PICTURE_SIZE),
                         reverb_settings(100.f, 100.f, 0.f, 0.f, 0.f, false));
    // Squeeze 0 allows at most 20 lines. Squeeze 100 must give more than 20 and no more than 160;
    // that bound is an upper limit, since not every tried line need be drawn.
    EXPECT_LE(tail_lines(thin).size(), 20u);
    EXPECT_GT(full, 20u);
    EXPECT_LE(full, 160u);
    EXPECT_TRUE(once.texts().empty());

    RecordingPainter frozen;
    paint_reverb_picture(frozen, ORIGIN, corner(REVERB_PICTURE_SIZE),
                         reverb_settings(100.f, 100.f, 0.f, 0.f, 100.f, true));
    EXPECT_EQ(frozen.texts(), std::vector<std::string>{"FREEZE"});
    // When frozen, every tail line must be the teal 0, 215, 188, and exactly one outline rectangle
    // is drawn alongside the FREEZE caption.
    for (const PaintedShape& line : tail_lines(frozen)) {
        EXPECT_EQ(line.colour.r, 0);
        EXPECT_EQ(line.colour.g, 215);
        EXPECT_EQ(line.colour.b, 188);
    }
    ASSERT_EQ(frozen.of(Kind::RectOutline).size(), 1u);
}

TEST(ReverbPicture, FullPinchSnapsEveryTailLineToSixthsOfItsAmplitude) {
    const FxParams fx = reverb_settings(100.f, 100.f, 0.f, 100.f, 100.f, false);
    RecordingPainter painter;
    const ImVec2 max = corner(REVERB_PICTURE_SIZE);
    paint_reverb_picture(painter, ORIGIN, max, fx);
    const float w = REVERB_PICTURE_SIZE.x;
    const float h = REVERB_PICTURE_SIZE.y;
    // The tail starts after the first 20% of the width, which er measures. u then runs from 0 to 1
    // across the rest of the box.
    const float er = 0.2f * w;
    const float k = 0.6f;  // decay 100
    const auto tail = tail_lines(painter);
    ASSERT_FALSE(tail.empty());
    for (const PaintedShape& line : tail) {
        const float u = (line.points[0].x - ORIGIN.x - er) / (w - er);
        // The expected envelope is e^(−0.6 u) × 0.38 × h. At u = 0 it is 38% of the box's height;
        // at u = 1 it falls to about 55% of that.
        const float amp = std::exp(-u * k) * h * 0.38f;
        // Half of a line's height divided by the envelope, times 6, must be a whole number within
        // 0.002. Full pinch therefore quantizes every tail line to 2/6 through 6/6 of its
        // envelope.
        const float sixths = 6.f * (line.points[1].y - line.points[0].y) * 0.5f / amp;
        EXPECT_NEAR(sixths, std::round(sixths), 2e-3f);
        EXPECT_GE(std::round(sixths), 2.f);
        EXPECT_LE(std::round(sixths), 6.f);
    }
    EXPECT_TRUE(has_text(painter, "TONAL"));
}

// ---- chorus and phaser ----

TEST(ModulationPictures, StandStillAtDepthZeroAndMoveOtherwise) {
    FxParams fx;
    fx.chorus_depth.set_plain_value(0.f);
    fx.phaser_depth.set_plain_value(0.f);
    RecordingPainter painter;
    // The returned bool tells the caller whether the picture moves. At depth 0 both functions
    // return false at t = 1.3 s; once depth is set they return true.
    EXPECT_FALSE(paint_chorus_picture(painter, ORIGIN, corner(CHORUS_PICTURE_SIZE), fx, 1.3f));
    EXPECT_FALSE(paint_phaser_picture(painter, ORIGIN, corner(PHASER_PICTURE_SIZE), fx, 1.3f));
    // The notch stays at 100 Hz whatever the time.
    for (const float t : {0.f, 0.37f, 5.f}) EXPECT_FLOAT_EQ(phaser_picture_notch(fx, t), 100.f);

    fx.chorus_depth.set_plain_value(0.5f);
    fx.phaser_depth.set_plain_value(1.f);
    EXPECT_TRUE(paint_chorus_picture(painter, ORIGIN, corner(CHORUS_PICTURE_SIZE), fx, 1.3f));
    EXPECT_TRUE(paint_phaser_picture(painter, ORIGIN, corner(PHASER_PICTURE_SIZE), fx, 1.3f));
    // Rate 0.25 at t = 1 s must land on the sweep's peak, within 1 Hz.
    fx.phaser_rate.set_plain_value(0.25f);
    EXPECT_NEAR(phaser_picture_notch(fx, 1.f), 8000.f, 1.f);  // the sweep's top: 100 × 80
}

TEST(ChorusPicture, BassModeLiftsTheVoicesAboveItsStrip) {
    FxParams fx;
    fx.chorus_bass_mode.set_plain_value(1.f);
    fx.chorus_depth.set_plain_value(1.f);
    RecordingPainter painter;
    const ImVec2 max = corner(CHORUS_PICTURE_SIZE);
    paint_chorus_picture(painter, ORIGIN, max, fx, 0.7f);
    EXPECT_TRUE(has_text(painter, "LF protected"));
    // Bass mode keeps a strip 15 points tall at the bottom. Every line's end point must lie at or
    // above its top edge.
    for (const PaintedShape& line : painter.of(Kind::Line)) {
        EXPECT_LE(line.points[1].y, max.y - 15.f);
    }
}

// ---- EQ ----

struct EqSettings {
    // The defaults are a flat EQ at 100 Hz, 1 kHz and 10 kHz, so a test names only the fields it
    // changes, by designated initializer.
    float low_freq = 100.f, low_gain = 0.f, mid_freq = 1000.f, mid_gain = 0.f, high_freq = 10000.f,
          high_gain = 0.f;
};

// Copies all six settings, in plain units, into a default FxParams.
FxParams eq(const EqSettings& s) {
    FxParams fx;
    fx.eq_low_freq.set_plain_value(s.low_freq);
    fx.eq_low_gain.set_plain_value(s.low_gain);
    fx.eq_mid_freq.set_plain_value(s.mid_freq);
    fx.eq_mid_gain.set_plain_value(s.mid_gain);
    fx.eq_high_freq.set_plain_value(s.high_freq);
    fx.eq_high_gain.set_plain_value(s.high_gain);
    return fx;
}

// The plot's geometry: 18 points in from the left, 2 from the top, 3 from
// the right and 13 from the bottom; ±15 dB from top to bottom.
struct EqPlot {
    // top and bottom are the plot's edges inside the picture, measured from ORIGIN with the
    // margins given above.
    float top = ORIGIN.y + 2.f;
    float bottom = ORIGIN.y + EQ_PICTURE_SIZE.y - 13.f;
    // The plot's vertical middle is 0 dB: y = top gives +15, y = bottom gives −15. y_of is the
    // exact inverse.
    float db_at(float y) const { return (0.5f - (y - top) / (bottom - top)) * 30.f; }
    float y_of(float db) const { return top + (0.5f - db / 30.f) * (bottom - top); }
};

// The curve is drawn as consecutive segments in 150, 215, 255 at width 1.5. Taking the first start
// point followed by every end point recovers the sampled points, so 119 segments give the 120
// points the tests expect.
std::vector<ImVec2> eq_curve(const RecordingPainter& painter) {
    const auto segments = lines_of(painter, Rgba{150, 215, 255}, 1.5f);
    std::vector<ImVec2> points;
    if (segments.empty()) return points;
    points.push_back(segments[0].points[0]);
    for (const PaintedShape& s : segments) points.push_back(s.points[1]);
    return points;
}

TEST(EqPicture, FlatAtZeroGainWithOnlyTheMidMarker) {
    RecordingPainter painter;
    paint_eq_picture(painter, ORIGIN, corner(EQ_PICTURE_SIZE), eq({}));
    const EqPlot plot;
    const auto curve = eq_curve(painter);
    // All 120 points must sit on the 0 dB row within 0.001, and only the mid band's amber dot is
    // drawn.
    ASSERT_EQ(curve.size(), 120u);
    for (const ImVec2& p : curve) EXPECT_NEAR(p.y, plot.y_of(0.f), 1e-3f);
    const auto dots = painter.of(Kind::CircleFilled);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_NEAR(dots[0].points[0].y, plot.y_of(0.f), 1e-4f);
    EXPECT_EQ(dots[0].colour, (Rgba{245, 195, 65, 220}));
}

TEST(EqPicture, BandMarkersShowAboveAThirdOfADecibelAndStopAtTheTopEdge) {
    const EqPlot plot;
    struct Case {
        float low_gain;
        std::size_t dots;
    };
    // A band dot appears only once the gain's size passes 0.3 dB. At 0.3 only the mid dot shows;
    // ±0.31 adds the low band's dot.
    for (const Case c : {Case{0.3f, 1}, Case{0.31f, 2}, Case{-0.31f, 2}}) {
        RecordingPainter painter;
        paint_eq_picture(painter, ORIGIN, corner(EQ_PICTURE_SIZE), eq({.low_gain = c.low_gain}));
        EXPECT_EQ(painter.of(Kind::CircleFilled).size(), c.dots) << c.low_gain;
    }
    RecordingPainter loud;
    paint_eq_picture(loud, ORIGIN, corner(EQ_PICTURE_SIZE), eq({.low_gain = 20.f}));
    // 20 dB is past the plot's +15 dB top. The low dot and every curve point must be held at
    // plot.top instead of leaving the box.
    EXPECT_FLOAT_EQ(loud.of(Kind::CircleFilled)[0].points[0].y, plot.top);
    for (const ImVec2& p : eq_curve(loud)) EXPECT_GE(p.y, plot.top);
    EXPECT_FLOAT_EQ(eq_curve(loud).front().y, plot.top);  // 20 Hz lies deep in the shelf
}

// The voice's EQ (three of the engine's biquads in series) measured with a
// sine at 44.1 kHz, in dB.
float measured_eq_db(const EqSettings& s, float hz) {
    // Runs one second of a unit sine through the three bands in series so the filters settle, then
    // correlates the next second with the sine and cosine of the same phase. 2·√(I² + Q²)/N is the
    // output amplitude, so 0 dB means the level is unchanged.
    constexpr float RATE = 44100.f;
    Biquad bands[3];
    bands[0].set(FilterMode::LowShelf, s.low_freq, 0.707f, s.low_gain);
    bands[1].set(FilterMode::Peaking, s.mid_freq, 0.707f, s.mid_gain);
    bands[2].set(FilterMode::HighShelf, s.high_freq, 0.707f, s.high_gain);
    for (Biquad& b : bands) {
        // The coefficients are computed once both the band settings and the sample rate are in
        // place.
        b.set_sample_rate(RATE);
        b.update_coefficients();
    }
    const int settle = int(RATE);
    const int measure = int(RATE);
    double in_phase = 0.0;
    double quadrature = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        const double phase = 2.0 * std::numbers::pi * hz * n / RATE;
        float y = float(std::sin(phase));
        for (Biquad& b : bands) y = b.process(y);
        if (n >= settle) {
            in_phase += y * std::sin(phase);
            quadrature += y * std::cos(phase);
        }
    }
    // The factor 2 undoes the average of sin² over whole cycles being ½. A band leaving the sine
    // untouched gives amplitude 1, which is 0 dB.
    const double amplitude = 2.0 * std::hypot(in_phase, quadrature) / measure;
    return float(20.0 * std::log10(amplitude));
}

TEST(EqPicture, TheCurveIsTheVoicesEqMeasured) {
    const EqSettings s{.low_freq = 150.f,
                       .low_gain = 6.f,
                       .mid_freq = 900.f,
                       .mid_gain = -9.f,
                       .high_freq = 6000.f,
                       .high_gain = 4.f};
    RecordingPainter painter;
    paint_eq_picture(painter, ORIGIN, corner(EQ_PICTURE_SIZE), eq(s));
    const auto curve = eq_curve(painter);
    ASSERT_EQ(curve.size(), 120u);
    const EqPlot plot;
    for (const int i : {10, 40, 60, 85, 110}) {
        // Point i of 120 sits at 20 × 1000^(i/119) Hz, so the curve spans 20 Hz to 20 kHz in log
        // steps. For example, i = 60 is about 650 Hz.
        const float hz = 20.f * std::pow(1000.f, float(i) / 119.f);
        const float measured = measured_eq_db(s, hz);
        EXPECT_NEAR(plot.db_at(curve[std::size_t(i)].y), measured, 0.05f) << hz << " Hz";
        // Both the painted point and eq_picture_level_db must land within 0.05 dB of the measured
        // level at every chosen frequency.
        EXPECT_NEAR(eq_picture_level_db(eq(s), hz), measured, 0.05f) << hz << " Hz";
    }
}

// ---- distortion and dynamics ----

TEST(DistortionPicture, TubeIsTheEnginesCurveAndUnknownAlgorithmsDrawArcTan) {
    // The tube curve as the voice shapes it: 1 − 2^(1.5 s) above zero,
    // 2^(−0.8 s) − 1 below, s = (1 + 40 a) x, held to ±1.
    for (const float distort : {10.f, 50.f}) {
        // The drive percentage maps to a gain of 1 + 0.4 × distort: 10 gives 5, and 50 gives 21.
        const float s_gain = 1.f + 40.f * distort / 100.f;
        for (const float x : {-1.f, -0.3f, -0.01f, 0.f, 0.02f, 0.5f}) {
            const float s = s_gain * x;
            const float expected =
                std::clamp(s >= 0.f ? 1.f - std::exp2(1.5f * s) : std::exp2(-0.8f * s) - 1.f, -1.f, 1.f);
            EXPECT_NEAR(distortion_picture_curve(2, distort, x), expected, 1e-6f) << x;
        }
    }
    EXPECT_FLOAT_EQ(distortion_picture_curve(2, 0.f, 0.4f), 0.4f);  // no drive: the identity
    // An unknown algorithm index such as 9 must draw exactly what index 0 draws, and
    // distortion_look labels it ArcTan.
    EXPECT_FLOAT_EQ(distortion_picture_curve(9, 50.f, 0.4f), distortion_picture_curve(0, 50.f, 0.4f));
    EXPECT_STREQ(distortion_look(9).label, "ArcTan");

    FxParams fx;
    fx.distort.set_plain_value(100.f);
    fx.distort_algo.set_plain_value(7.f);  // FoldBack: folds ±41 at most 16 times, then clamps
    RecordingPainter painter;
    const ImVec2 max = corner(DISTORTION_PICTURE_SIZE);
    paint_distortion_picture(painter, ORIGIN, max, fx);
    EXPECT_EQ(painter.texts(), std::vector<std::string>{"FoldBack"});
    // At full drive the FoldBack curve must keep a 1-point margin inside the box, top and bottom,
    // checked on every segment's end point.
    for (const PaintedShape& line : lines_of(painter, Rgba{200, 100, 255}, 1.5f)) {
        EXPECT_GE(line.points[1].y, ORIGIN.y + 1.f);
        EXPECT_LE(line.points[1].y, max.y - 1.f);
    }
}

TEST(DynamicsPicture, TheThresholdMarkerAndTheCurvesKnee) {
    ChannelParams channel;
    RecordingPainter flat;
    const ImVec2 max = corner(DYNAMICS_PICTURE_SIZE);
    paint_dynamics_picture(flat, ORIGIN, max, channel);  // ratio 1, threshold 0: the diagonal
    const auto marker = lines_of(flat, Rgba{220, 170, 70, 100}, 0.8f);
    ASSERT_EQ(marker.size(), 1u);
    // Threshold 0 puts the amber marker on the right edge. With ratio 1 the curve's last point
    // reaches the top of the box, the diagonal's end.
    EXPECT_FLOAT_EQ(marker[0].points[0].x, max.x);
    const auto curve = lines_of(flat, Rgba{160, 220, 255}, 1.4f);
    EXPECT_FLOAT_EQ(curve.back().points[1].y, ORIGIN.y);

    channel.comp_thresh.set_plain_value(-60.f);
    channel.comp_ratio.set_plain_value(20.f);  // shown as 16:1
    RecordingPainter squashed;
    paint_dynamics_picture(squashed, ORIGIN, max, channel);
    EXPECT_FLOAT_EQ(lines_of(squashed, Rgba{220, 170, 70, 100}, 0.8f)[0].points[0].x, ORIGIN.x);
    const auto bent = lines_of(squashed, Rgba{160, 220, 255}, 1.4f);
    // At −60 dB the marker moves to the left edge, so the whole input range lies above the
    // threshold. The curve then rises only 1/16 of the height across the box, the shown 16:1
    // ratio.
    EXPECT_NEAR(bent.back().points[1].y, max.y - DYNAMICS_PICTURE_SIZE.y / 16.f, 1e-4f);
}

// ---- bit crusher ----

TEST(BitcrushPicture, BypassBitsHoldAndLevelLines) {
    struct Case {
        float crush;
        std::vector<std::string> texts;
        std::size_t level_lines;
    };
    const Case cases[] = {
        {0.4f, {"BYPASS"}, 0},
        {1.f, {"16b"}, 0},  // 59475 levels: too many lines to draw
        {100.f, {"2b", "\u00F750"}, 5},
    };
    for (const Case& c : cases) {
        FxParams fx;
        fx.bit_crush.set_plain_value(c.crush);
        RecordingPainter painter;
        paint_bitcrush_picture(painter, ORIGIN, corner(BITCRUSH_PICTURE_SIZE), fx);
        EXPECT_EQ(painter.texts(), c.texts) << c.crush;
        std::size_t level_lines = 0;
        for (const PaintedShape& line : painter.of(Kind::Line)) {
            // Level lines are found by width 0.5 and by their red and green channels. Only crush
            // 100, at 2 bits, draws them, 5 in all.
            if (line.width == 0.5f && line.colour.r == 50 && line.colour.g == 210) ++level_lines;
        }
        EXPECT_EQ(level_lines, c.level_lines) << c.crush;
    }
    // At full crush crusher_shape must report 4 levels and a shown hold of 50, the values behind
    // the 2b and hold captions.
    const CrusherShape full = crusher_shape(100.f);
    EXPECT_FLOAT_EQ(full.levels, 4.f);
    EXPECT_EQ(full.shown_hold, 50);
}

TEST(BitcrushPicture, MixAndDitherShowOnlyBelowAndAboveTheirEdges) {
    FxParams fx;
    fx.bit_crush.set_plain_value(50.f);
    fx.bit_crush_mix.set_plain_value(0.5f);
    fx.bit_crush_dither.set_plain_value(0.8f);
    RecordingPainter painter;
    paint_bitcrush_picture(painter, ORIGIN, corner(BITCRUSH_PICTURE_SIZE), fx);
    EXPECT_TRUE(has_text(painter, "mix 50%"));
    EXPECT_TRUE(has_text(painter, "DITHER"));
    // Dither above its edge scatters dots, 80 of them here. Painting the same settings again must
    // put dot 7 in the same place, so the scatter repeats.
    EXPECT_EQ(painter.of(Kind::CircleFilled).size(), 80u);  // a dot every other point
    RecordingPainter again;
    paint_bitcrush_picture(again, ORIGIN, corner(BITCRUSH_PICTURE_SIZE), fx);
    EXPECT_TRUE(
        same_points(painter.of(Kind::CircleFilled)[7].points, again.of(Kind::CircleFilled)[7].points));

    // Full mix and dither 0.05 fall on the other side of their edges. No mix text, no DITHER and
    // no dots are drawn, leaving only crush 50's bit and hold captions.
    fx.bit_crush_mix.set_plain_value(1.f);
    fx.bit_crush_dither.set_plain_value(0.05f);
    RecordingPainter plain;
    paint_bitcrush_picture(plain, ORIGIN, corner(BITCRUSH_PICTURE_SIZE), fx);
    EXPECT_EQ(plain.texts(), (std::vector<std::string>{"9b", "\u00F726"}));
    EXPECT_TRUE(plain.of(Kind::CircleFilled).empty());
}

// ---- spectral gate ----

TEST(SpectralPicture, SilenceIsAllGatedAndTiltDimsTheTopBand) {
    FxParams fx;
    // BandLevels{} zero-fills every band, so no band clears the gate.
    BandLevels silence{};
    RecordingPainter quiet;
    paint_spectral_gate_picture(quiet, ORIGIN, corner(SPECTRAL_PICTURE_SIZE), silence, fx);
    EXPECT_EQ(open_spectral_bands(silence, fx), 0);
    EXPECT_NE(spectral_gate_tooltip(silence, fx).find("0/16 bands open"), std::string::npos);
    std::size_t stubs = 0;
    for (const PaintedShape& r : quiet.of(Kind::RectFilled)) {
        // Gated bands are drawn as 1.5-point stubs in 20, 32, 60 at alpha 8, and all 16 must be
        // stubs.
        if (r.colour == Rgba{20, 32, 60, 8}) {
            ++stubs;
            EXPECT_FLOAT_EQ(r.points[1].y - r.points[0].y, 1.5f);
        }
    }
    EXPECT_EQ(stubs, 16u);

    BandLevels loud;
    loud.fill(1.f);
    fx.spectral_tilt.set_plain_value(-1.f);
    fx.spectral_freeze.set_plain_value(1.f);
    RecordingPainter tilted;
    paint_spectral_gate_picture(tilted, ORIGIN, corner(SPECTRAL_PICTURE_SIZE), loud, fx);
    // Bars are laid out from ORIGIN, each bw = (w − 30)/16 wide with a 2-point gap. bar_alpha
    // finds a bar by its exact left and right x and corner radius 2, and returns −1 when none
    // matches.
    const float bw = (SPECTRAL_PICTURE_SIZE.x - 30.f) / 16.f;
    auto bar_alpha = [&](int band) {
        const float x = ORIGIN.x + float(band) * (bw + 2.f);
        for (const PaintedShape& r : tilted.of(Kind::RectFilled)) {
            if (r.points[0].x == x && r.points[1].x == x + bw && r.radius == 2.f) return int(r.colour.a);
        }
        return -1;
    };
    // Tilt −1 brings the top band down to alpha 63, which is 0.3 of band 0's 210.
    EXPECT_EQ(bar_alpha(15), 63);
    EXPECT_EQ(bar_alpha(0), 210);
    // Freeze colours the first outline amber, and the tooltip must end with the frozen tag.
    EXPECT_EQ(tilted.of(Kind::RectOutline)[0].colour, (Rgba{220, 160, 30, 200}));
    const std::string tip = spectral_gate_tooltip(loud, fx);
    EXPECT_NE(tip.find("16/16 bands open"), std::string::npos);
    EXPECT_EQ(tip.substr(tip.size() - 10), "  [FROZEN]");

    // With the gate wide open even a full-scale band is gated.
    fx.spectral_gate.set_plain_value(1.f);
    // With the gate at 1, no band counts as open, even with all 16 bands at level 1.
    EXPECT_EQ(open_spectral_bands(loud, fx), 0);
}

// ---- activity box ----

TEST(ActivityBox, BypassCarrierCyclesSidebandsAndCaptions) {
    RecordingPainter bypass;
    // With the second field at 0.019 the box paints only BYPASS and returns false; at 0.02,
    // further down, it draws.
    EXPECT_FALSE(paint_activity_box(bypass, ORIGIN, corner(ACTIVITY_BOX_SIZE), {440.f, 0.019f, 0, 0.f}, 1.f));
    EXPECT_EQ(bypass.texts(), std::vector<std::string>{"BYPASS"});

    const float cycles[][2] = {{200.f, 1.5f}, {200.01f, 2.5f}, {800.01f, 4.f}, {0.f, 1.5f}};
    // Carrier cycles step with frequency: up to 200 Hz gives 1.5, just above 200 gives 2.5, and
    // just above 800 gives 4. 0 Hz reads as the lowest step.
    for (const auto& [hz, n] : cycles) EXPECT_FLOAT_EQ(activity_carrier_cycles(hz), n) << hz;
    // The sidebands sit at |800 − carrier| and 800 + carrier, with the lower one held to at least
    // 20. So 950 gives 150, and 790 would give 10 but reads 20. 1500 gives the 700 and 2300 that
    // appear as captions below.
    EXPECT_FLOAT_EQ(activity_sidebands(950.f).lower, 150.f);
    EXPECT_FLOAT_EQ(activity_sidebands(790.f).lower, 20.f);
    EXPECT_FLOAT_EQ(activity_sidebands(0.f).upper, 800.f);

    RecordingPainter active;
    EXPECT_TRUE(paint_activity_box(active, ORIGIN, corner(ACTIVITY_BOX_SIZE), {1500.f, 1.f, 7, 0.5f}, 2.f));
    const auto texts = active.texts();
    EXPECT_EQ(texts, (std::vector<std::string>{"Sine", "1.5kHz", "\u27FA90\u00B0", "700", "2k"}));
    // At full mix the input still shows, faintly; the result at 230 with its glow at 50.
    const auto lines = active.of(Kind::Polyline);
    // Four polylines are drawn, in order: the input first, then index 1, the glow at alpha 50 and
    // the result at alpha 230.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].colour, (Rgba{70, 130, 220, 14}));
    EXPECT_EQ(lines[2].colour, (Rgba{220, 150, 30, 50}));
    EXPECT_EQ(lines[3].colour, (Rgba{250, 190, 60, 230}));

    RecordingPainter faint;
    paint_activity_box(faint, ORIGIN, corner(ACTIVITY_BOX_SIZE), {100.f, 0.02f, 0, 0.02f}, 0.f);
    const auto faint_lines = faint.of(Kind::Polyline);
    // Here the glow's alpha works out to 0 and it is skipped, leaving three polylines with the
    // input at alpha 98 and the result at 4.
    ASSERT_EQ(faint_lines.size(), 3u);  // the glow's alpha is 0: not drawn
    EXPECT_EQ(faint_lines[0].colour.a, 98);
    EXPECT_EQ(faint_lines[2].colour.a, 4);
    // With the second field at 0.02, no sideband captions are drawn, unlike the same 100 Hz
    // carrier at 1 in the next test.
    EXPECT_EQ(faint.texts(), (std::vector<std::string>{"Sine", "100Hz"}));
}

// A 100 Hz carrier puts its sidebands at 700 and 900 Hz, a few points apart
// on the box's scale: the two captions stand side by side, each whole, and
// still name their bands from left to right.
TEST(ActivityBox, CloseSidebandsGetCaptionsThatDoNotOverlap) {
    RecordingPainter slow;
    paint_activity_box(slow, ORIGIN, corner(ACTIVITY_BOX_SIZE), {100.f, 1.f, 0, 0.f}, 0.f);
    const std::vector<PaintedShape> texts = slow.of(Kind::Text);
    ASSERT_EQ(slow.texts(), (std::vector<std::string>{"Sine", "100Hz", "700", "900"}));
    const PaintedShape& lower = texts[2];
    const PaintedShape& upper = texts[3];
    // Text width comes from the recorder's text_size, using the font size the text shape stores in
    // radius. The upper caption must start at least 1 point past the lower one's right end.
    const float lower_right = lower.points[0].x + slow.text_size(lower.text, lower.radius).x;
    EXPECT_GE(upper.points[0].x, lower_right + 1.f);
    EXPECT_GE(lower.points[0].x, ORIGIN.x);
    EXPECT_LE(upper.points[0].x + slow.text_size(upper.text, upper.radius).x, ORIGIN.x + ACTIVITY_BOX_SIZE.x);

    // Far apart they sit on their bands; crowded at an edge, the pair moves
    // in together.
    const CaptionCentres apart = sideband_caption_centres(50.f, 150.f, 12.f, 12.f, 2.f, 0.f, 200.f);
    EXPECT_FLOAT_EQ(apart.lower, 50.f);
    EXPECT_FLOAT_EQ(apart.upper, 150.f);
    const CaptionCentres crowded = sideband_caption_centres(195.f, 198.f, 12.f, 12.f, 2.f, 0.f, 200.f);
    // Worked check: 194 is 200 less half of 12, and 180 is 194 less 6 + 6 + 2, the two half-widths
    // plus the 2-point gap.
    EXPECT_FLOAT_EQ(crowded.upper, 194.f);
    EXPECT_FLOAT_EQ(crowded.lower, 180.f);
}

}  // namespace
}  // namespace varek
