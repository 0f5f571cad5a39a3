/*
 * Draws the EQ, distortion, dynamics and bit-crusher pictures of the mix and effects page, and
 * works out the numbers they show. Each painter takes the box's corners and the parameters and
 * redraws everything in one call, keeping no state between frames. The EQ curve is evaluated from
 * biquad_coefficients at a fixed picture rate. The distortion curve comes from distortion_curve,
 * so both follow the shapes of the dsp headers.
 */
#include "editor/channel/fx_shape_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/distortion.h"
#include "editor/channel/fx_picture_kit.h"
#include "editor/look/pattern_style.h"

namespace varek {
namespace {

constexpr double SHAPE_PI = std::numbers::pi;
// The EQ bands are designed and evaluated at this rate for the picture only. 20 kHz stays below
// its Nyquist frequency of 22.05 kHz.
constexpr double SHAPE_PICTURE_RATE = 44100.0;
constexpr double EQ_Q = 0.707;
constexpr int EQ_POINTS = 120;

// The EQ's scales (dB up the left, Hz along the bottom) write the smallest
// text the editor draws, 6 and 6.5 points. Zoomed out, the marks keep the
// pixels they have at 100 % and grow in points: smaller, the digits are
// three pixels tall and the minus of "-6" blurs into its digit, so that it
// reads as "+6". They grow down to a zoom of 70 % (an instance first opens
// at about 71 %), as far as "+12" still fits beside the plot; below that
// they shrink with everything else.
constexpr float EQ_MARKS_KEPT_DOWN_TO_ZOOM = 0.7f;

// The size is divided by the zoom, held to 0.7..1. At zoom 0.8, a 6-point mark becomes 7.5 points,
// which is still 6 pixels. At 0.5 it only reaches about 8.6 points, or 4.3 pixels. At zoom 1 or
// above it is unchanged.
float eq_mark_size(const Painter& painter, float size) {
    return size / std::clamp(painter.pixels_per_point(), EQ_MARKS_KEPT_DOWN_TO_ZOOM, 1.f);
}

// The marks in the editor's hint grey: in a faint blue (alpha 80 on the
// picture's near-black) a minus sign one pixel thin stood less than 30 grey
// levels above its background, and "-6" and "+6" looked alike.
constexpr Rgba EQ_SCALE_TEXT = HINT_TEXT;

// Gives the magnitude of one biquad at hz, taking the denominator's a0 as 1. Numerator and
// denominator are evaluated on the unit circle at w radians per sample, and their squared
// magnitudes are divided. The floors keep the division and the log finite, so the result never
// drops below -120 dB.
double band_level_db(const BiquadCoefficients& c, double hz) {
    const double w = 2.0 * SHAPE_PI * hz / SHAPE_PICTURE_RATE;
    const double num_re = c.b0 + c.b1 * std::cos(w) + c.b2 * std::cos(2.0 * w);
    const double num_im = c.b1 * std::sin(w) + c.b2 * std::sin(2.0 * w);
    const double den_re = 1.0 + c.a1 * std::cos(w) + c.a2 * std::cos(2.0 * w);
    const double den_im = c.a1 * std::sin(w) + c.a2 * std::sin(2.0 * w);
    const double magnitude2 =
        (num_re * num_re + num_im * num_im) / std::max(den_re * den_re + den_im * den_im, 1e-20);
    return 20.0 * std::log10(std::sqrt(std::max(magnitude2, 1e-12)));
}

struct EqBands {
    BiquadCoefficients low, mid, high;
};

// Each band's frequency is held to its own range before the coefficients are made: low 20..800 Hz,
// mid 200..5000 Hz, high 2..20 kHz. Gains pass through unclamped.
EqBands eq_bands(const FxParams& fx) {
    return EqBands{
        biquad_coefficients(FilterMode::LowShelf, std::clamp(fx.eq_low_freq.value(), 20.f, 800.f), EQ_Q,
                            fx.eq_low_gain.value(), SHAPE_PICTURE_RATE),
        biquad_coefficients(FilterMode::Peaking, std::clamp(fx.eq_mid_freq.value(), 200.f, 5000.f), EQ_Q,
                            fx.eq_mid_gain.value(), SHAPE_PICTURE_RATE),
        biquad_coefficients(FilterMode::HighShelf, std::clamp(fx.eq_high_freq.value(), 2000.f, 20000.f), EQ_Q,
                            fx.eq_high_gain.value(), SHAPE_PICTURE_RATE),
    };
}

// The bands are in series, so their dB levels add: +6 dB from the low shelf and -3 dB from the mid
// read as +3 dB.
float bands_level_db(const EqBands& bands, float hz) {
    return float(band_level_db(bands.low, hz) + band_level_db(bands.mid, hz) + band_level_db(bands.high, hz));
}

// Indexed by the distortion algorithm's index. Each entry holds the label, the glow colour drawn
// wide under the curve, and the curve colour.
constexpr std::array<DistortionLook, 8> DISTORTION_LOOKS = {{
    {"ArcTan", Rgba{130, 200, 245, 50}, Rgba{160, 220, 255}},
    {"Tape", Rgba{200, 150, 60, 55}, Rgba{220, 170, 90}},
    {"Tube", Rgba{230, 120, 40, 55}, Rgba{255, 150, 70}},
    {"Fuzz", Rgba{230, 50, 50, 60}, Rgba{255, 80, 80}},
    {"Rectify", Rgba{50, 220, 100, 50}, Rgba{80, 255, 130}},
    {"HalfRect", Rgba{80, 200, 80, 45}, Rgba{130, 230, 130}},
    {"Diode", Rgba{220, 190, 30, 55}, Rgba{255, 220, 60}},
    {"FoldBack", Rgba{170, 70, 230, 55}, Rgba{200, 100, 255}},
}};

// Any index outside the table, negative ones included, shows as 0: the ArcTan look and curve.
int shown_distort_algo(int algo) {
    return algo >= 0 && algo < int(DISTORTION_LOOKS.size()) ? algo : 0;
}

// Fills one convex quad per segment, from the segment to the horizontal line at `base`, so concave
// curves fill without triangulating a polygon. Fewer than two points draw nothing.
void paint_fill_to(Painter& painter, std::span<const ImVec2> points, float base, Rgba colour) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ImVec2 quad[4] = {ImVec2(points[i - 1].x, base), ImVec2(points[i].x, base), points[i],
                                points[i - 1]};
        painter.convex_filled(quad, colour);
    }
}

std::string shape_printed(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

float eq_picture_level_db(const FxParams& fx, float hz) {
    return bands_level_db(eq_bands(fx), hz);
}

void paint_eq_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx) {
    // The plot leaves 18 points on the left for the dB labels and 13 at the bottom for the Hz
    // labels.
    const float left = min.x + 18.f;
    const float top = min.y + 2.f;
    const float right = max.x - 3.f;
    const float bottom = max.y - 13.f;
    const float pw = right - left;
    const float ph = bottom - top;
    // Uses a log scale over three decades: 20 Hz at the left edge and 20 kHz at the right. 1 kHz
    // lands at log10(50)/3, about 0.57 of the width. Lower frequencies pin to the left edge.
    auto x_of = [&](float hz) { return left + clamp01(std::log10(std::max(hz, 20.f) / 20.f) / 3.f) * pw; };
    // 0 dB sits at mid-height and ±15 dB at the edges, so +6 dB lands 0.3 of the height from the
    // top.
    auto y_of = [&](float db) { return top + clamp01(0.5f - std::clamp(db, -15.f, 15.f) / 30.f) * ph; };

    const struct {
        float hz;
        const char* label;
    } marks[] = {{100.f, "100"}, {1000.f, "1k"}, {10000.f, "10k"}};
    for (const auto& mark : marks) {
        const float x = x_of(mark.hz);
        painter.line(ImVec2(x, top), ImVec2(x, bottom), Rgba{255, 255, 255, 10}, 0.5f);
        anchored_text(painter, ImVec2(x, bottom + 2.5f), TextAnchor::CentreTop, mark.label, EQ_SCALE_TEXT,
                      eq_mark_size(painter, 6.5f));
    }
    for (const int db : {-12, -6, 0, 6, 12}) {
        const float y = y_of(float(db));
        const bool zero = db == 0;
        painter.line(ImVec2(left, y), ImVec2(right, y),
                     zero ? Rgba{90, 140, 200, 55} : Rgba{90, 140, 200, 16}, zero ? 0.9f : 0.4f);
        // Positive marks get an explicit plus. Negative ones get their minus from %.0f itself, so
        // -6 prints as -6.
        const std::string label = zero ? "0" : shape_printed(db > 0 ? "+%.0f" : "%.0f", double(db));
        anchored_text(painter, ImVec2(left - 2.f, y), TextAnchor::RightCentre, label, EQ_SCALE_TEXT,
                      eq_mark_size(painter, 6.f));
    }

    const EqBands bands = eq_bands(fx);
    std::array<ImVec2, EQ_POINTS> points{};
    for (int i = 0; i < EQ_POINTS; ++i) {
        // Places 120 log-spaced frequencies from 20 Hz (i = 0) to 20 kHz (i = 119). This matches
        // x_of's span, so the points spread evenly across the width.
        const float hz = 20.f * std::pow(1000.f, float(i) / float(EQ_POINTS - 1));
        points[std::size_t(i)] = ImVec2(x_of(hz), y_of(bands_level_db(bands, hz)));
    }
    const float pm = top + ph * 0.5f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ImVec2 quad[4] = {ImVec2(points[i - 1].x, pm), ImVec2(points[i].x, pm), points[i],
                                points[i - 1]};
        // A segment whose midpoint lies above the 0 dB line is a boost and is filled blue; a cut
        // is filled orange.
        const bool boost = pm > (points[i - 1].y + points[i].y) * 0.5f;
        painter.convex_filled(quad, boost ? Rgba{50, 160, 230, 22} : Rgba{230, 110, 50, 16});
    }
    paint_segments(painter, points, Rgba{100, 190, 255, 28}, 3.5f);
    paint_segments(painter, points, Rgba{150, 215, 255}, 1.5f);

    auto marker = [&](float hz, float gain, Rgba line, Rgba dot, float radius) {
        const float x = x_of(hz);
        painter.line(ImVec2(x, top + 2.f), ImVec2(x, bottom - 2.f), line, 0.8f);
        painter.circle_filled(ImVec2(x, y_of(gain)), radius, dot);
    };
    // The low and high markers appear only once their gain is more than 0.3 dB away from flat; the
    // mid marker is always drawn.
    if (std::fabs(fx.eq_low_gain.value()) > 0.3f) {
        marker(fx.eq_low_freq.value(), fx.eq_low_gain.value(), Rgba{80, 150, 240, 90},
               Rgba{100, 170, 255, 210}, 2.f);
    }
    marker(fx.eq_mid_freq.value(), fx.eq_mid_gain.value(), Rgba{230, 175, 55, 100}, Rgba{245, 195, 65, 220},
           2.5f);
    if (std::fabs(fx.eq_high_gain.value()) > 0.3f) {
        marker(fx.eq_high_freq.value(), fx.eq_high_gain.value(), Rgba{55, 215, 185, 90},
               Rgba{65, 230, 195, 210}, 2.f);
    }
}

const DistortionLook& distortion_look(int algo) {
    return DISTORTION_LOOKS[std::size_t(shown_distort_algo(algo))];
}

// The distort amount is read as a percent and held to 0..1, so 50 passes 0.5 to distortion_curve.
float distortion_picture_curve(int algo, float distort, float x) {
    const float a = clamp01(distort / 100.f);
    return distortion_curve(DistortAlgo(shown_distort_algo(algo)), x, a);
}

void paint_distortion_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float yc = (min.y + max.y) * 0.5f;
    const float xc = (min.x + max.x) * 0.5f;
    painter.line(ImVec2(xc, min.y + 2.f), ImVec2(xc, max.y - 2.f), Rgba{200, 200, 200, 16}, 0.5f);
    painter.line(ImVec2(min.x + 2.f, yc), ImVec2(max.x - 2.f, yc), Rgba{200, 200, 200, 16}, 0.5f);
    // The faint diagonal marks where output equals input, the line the curve bends away from.
    painter.line(ImVec2(min.x + 2.f, max.y - 2.f), ImVec2(max.x - 2.f, min.y + 2.f), Rgba{200, 200, 200, 10},
                 0.5f);

    const int algo = fx.distort_algo.index();
    const DistortionLook& look = distortion_look(algo);
    std::array<ImVec2, 120> points{};
    // Inputs run from -1 to 1 over 120 points. Outputs are held to ±1 and scaled to 0.46 of the
    // height about the centre, so the curve stays off the edges.
    for (int i = 0; i < 120; ++i) {
        const float u = float(i) / 119.f;
        const float y =
            std::clamp(distortion_picture_curve(algo, fx.distort.value(), 2.f * u - 1.f), -1.f, 1.f);
        points[std::size_t(i)] =
            ImVec2(min.x + u * w, std::clamp(yc - 0.46f * h * y, min.y + 1.f, max.y - 1.f));
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        painter.line(points[i - 1], points[i], look.glow, 3.5f);
        painter.line(points[i - 1], points[i], look.curve, 1.5f);
    }
    anchored_text(painter, ImVec2(max.x - 4.f, min.y + 3.f), TextAnchor::RightTop, look.label,
                  with_alpha(look.curve, 160), 7.5f);
}

void paint_dynamics_picture(Painter& painter, ImVec2 min, ImVec2 max, const ChannelParams& channel) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    // comp_ratio 1..20 maps to r 0..1, and so to a drawn ratio of 1..16. comp_thresh -60..0 dB
    // maps to t 0..1 on both axes.
    const float r = clamp01((channel.comp_ratio.value() - 1.f) / 19.f);
    const float t = clamp01((channel.comp_thresh.value() + 60.f) / 60.f);
    const float ratio = 1.f + 15.f * r;
    for (const float f : {0.25f, 0.5f, 0.75f}) {
        const float y = min.y + h * f;
        painter.line(ImVec2(min.x, y), ImVec2(max.x, y), Rgba{200, 200, 200, 12}, 0.4f);
    }
    std::array<ImVec2, 80> points{};
    for (int i = 0; i < 80; ++i) {
        const float v = float(i) / 79.f;
        // The curve is unity below the knee, then the rise above it is divided by the ratio. With
        // t = 0.5 and ratio 16, full input gives 0.5 + 0.5/16, about 0.53.
        const float out = clamp01(v <= t ? v : t + (v - t) / ratio);
        points[std::size_t(i)] = ImVec2(min.x + w * v, max.y - h * out);
    }
    paint_fill_to(painter, points, max.y, Rgba{55, 150, 210, 18});
    paint_segments(painter, points, Rgba{130, 205, 245, 50}, 2.5f);
    paint_segments(painter, points, Rgba{160, 220, 255}, 1.4f);
    const float x = min.x + w * t;
    painter.line(ImVec2(x, min.y + 2.f), ImVec2(x, max.y - 2.f), Rgba{220, 170, 70, 100}, 0.8f);
}

CrusherShape crusher_shape(float bit_crush) {
    CrusherShape shape{};
    shape.c = clamp01(bit_crush / 100.f);
    shape.bits = std::max(16.f - 14.f * shape.c, 1.f);
    shape.levels = std::max(std::exp2(shape.bits), 2.f);
    shape.shown_bits = int(round_half_away(shape.bits));
    shape.hold = 1.f + 49.f * shape.c;
    shape.shown_hold = int(round_half_away(shape.hold));
    return shape;
}

void paint_bitcrush_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx) {
    constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float mid = min.y + h * 0.5f;
    const CrusherShape shape = crusher_shape(fx.bit_crush.value());
    const float mix = fx.bit_crush_mix.value();
    const float dither = fx.bit_crush_dither.value();

    // Level lines appear only at 64 levels or fewer, which is 6 bits or less, from a bit_crush of
    // about 71.5. Fewer levels draw brighter lines: alpha 66 at 4 levels, 12 at 64. The +0.5 lets
    // the last line land on the bottom edge.
    if (shape.levels <= 64.f) {
        const Rgba colour{50, 210, 140, alpha_of(std::clamp(70.f - 0.9f * shape.levels, 10.f, 70.f))};
        for (float y = min.y; y <= max.y + 0.5f; y += h / shape.levels) {
            painter.line(ImVec2(min.x + 1.f, y), ImVec2(max.x - 1.f, y), colour, 0.5f);
        }
    }
    painter.line(ImVec2(min.x, mid), ImVec2(max.x, mid), Rgba{80, 120, 160, 30}, 0.5f);

    // Below half a percent the crusher reads as off: one plain sine cycle and the BYPASS text are
    // drawn, and nothing else.
    if (shape.c < 0.005f) {
        std::array<ImVec2, 80> sine{};
        for (int i = 0; i < 80; ++i) {
            const float u = float(i) / 79.f;
            sine[std::size_t(i)] = ImVec2(
                min.x + u * w, std::clamp(mid + 0.4f * h * std::sin(-TWO_PI * u), min.y + 1.f, max.y - 1.f));
        }
        paint_segments(painter, sine, Rgba{100, 170, 255, 80}, 1.2f);
        anchored_text(painter, ImVec2(min.x + w * 0.5f, mid), TextAnchor::Centre, "BYPASS",
                      Rgba{140, 180, 220, 55}, 9.f);
        return;
    }

    // The clean input, the same two cycles the crushed wave samples, drawn faintly behind it. It
    // fades as c rises.
    std::array<ImVec2, 160> ghost{};
    for (int i = 0; i < 160; ++i) {
        const float u = float(i) / 159.f;
        ghost[std::size_t(i)] =
            ImVec2(min.x + u * w,
                   std::clamp(mid + 0.42f * h * std::sin(-2.f * TWO_PI * u), min.y + 1.f, max.y - 1.f));
    }
    paint_segments(painter, ghost,
                   Rgba{80, 150, 255, alpha_of(std::clamp((1.f - shape.c) * 55.f + 10.f, 8.f, 65.f))}, 1.f);

    // The held, quantised wave; a change of level adds a vertical step.
    const float step = std::max(shape.hold / 160.f * w, 1.f);
    const bool dots = dither > 0.05f;
    const Rgba dot_colour{255, 200, 90, alpha_of(std::clamp(dither * 140.f, 20.f, 140.f))};
    PictureRandom random{0xA3E412C7u};
    std::vector<ImVec2> stepped;
    stepped.reserve(320);
    // counter counts points since the last sample. Once it reaches step, a new value is held, so
    // with step 26 the wave changes at most every 26 points. Until the first sample, the held
    // value is 0, the centre line.
    float counter = 0.f;
    float held = 0.f;
    bool has_previous = false;
    float previous_y = 0.f;
    float previous_level = 0.f;
    for (int i = 0; i < 160; ++i) {
        const float u = float(i) / 159.f;
        counter += 1.f;
        if (counter >= step) {
            held = std::sin(2.f * TWO_PI * u);
            counter -= step;
        }
        // Quantises to `levels` steps over -1..1. With 4 levels, 0.6 maps to 3.2, rounds to 3 and
        // comes back as 0.5.
        const float level = 2.f *
                                round_half_away(((std::clamp(held, -1.f, 1.f) + 1.f) * 0.5f) * shape.levels) /
                                shape.levels -
                            1.f;
        const float x = min.x + u * w;
        const float y = std::clamp(mid - 0.42f * h * level, min.y + 1.f, max.y - 1.f);
        // The tolerance keeps float noise from inserting steps. The inserted point sits at the new
        // x with the old height.
        if (has_previous && std::fabs(previous_level - level) > 1e-6f) stepped.emplace_back(x, previous_y);
        stepped.emplace_back(x, y);
        has_previous = true;
        previous_level = level;
        previous_y = y;
        // Dots go on every second point. At full dither the offset is at most a quarter of one
        // level's height, so each dot stays near its own step.
        if (dots && i % 2 == 0) {
            const float r = random.next() - 0.5f;
            const float dot_y =
                std::clamp(y + r * dither * 0.42f * h / shape.levels, min.y + 1.5f, max.y - 1.5f);
            painter.circle_filled(ImVec2(x, dot_y), 0.9f, dot_colour);
        }
    }
    for (std::size_t i = 1; i < stepped.size(); ++i) {
        const ImVec2 a = stepped[i - 1];
        const ImVec2 b = stepped[i];
        // Vertical steps, 1.5 pixels or more apart, get no fill. A flat run above the centre line
        // is filled down to it. A run at or below the line has no height left and is skipped.
        if (std::fabs(a.y - b.y) >= 1.5f) continue;
        const float top = std::min(a.y, b.y);
        const float base = std::max(mid, std::max(a.y, b.y));
        if (!(base > top)) continue;
        const ImVec2 quad[4] = {ImVec2(a.x, base), ImVec2(b.x, base), ImVec2(b.x, top), ImVec2(a.x, top)};
        painter.convex_filled(quad, Rgba{40, 200, 140, 10});
    }
    paint_segments(painter, stepped, Rgba{40, 220, 145, 16}, 4.f);
    // The line's alpha rises with mix: 175 at mix 0, 235 at mix 1.
    paint_segments(painter, stepped,
                   Rgba{45, 230, 155, alpha_of(std::clamp(mix * 60.f + 175.f, 80.f, 235.f))}, 1.7f);

    // The test guarantees that 1.5 is no more than 0.15 w, which the clamp needs. The bar widens
    // as mix falls, up to 0.15 of the width at mix 0.
    if (mix < 0.97f && 0.15f * w >= 1.5f) {
        painter.line(ImVec2(min.x + 2.f, mid - 0.22f * h), ImVec2(min.x + 2.f, mid + 0.22f * h),
                     Rgba{200, 230, 255, 40}, std::clamp((1.f - mix) * 0.15f * w, 1.5f, 0.15f * w));
    }
    anchored_text(painter, ImVec2(min.x + 4.f, max.y - 2.f), TextAnchor::LeftBottom,
                  std::to_string(shape.shown_bits) + "b", Rgba{45, 230, 155, 200}, 9.f);
    // The hold divisor shows only once it rounds above 1, from a bit_crush of about 1.
    if (shape.shown_hold > 1) {
        anchored_text(painter, ImVec2(max.x - 4.f, max.y - 2.f), TextAnchor::RightBottom,
                      "\u00F7" + std::to_string(shape.shown_hold), Rgba{180, 130, 255, 185}, 9.f);
    }
    if (mix < 0.97f) {
        anchored_text(painter, ImVec2((min.x + max.x) * 0.5f, max.y - 2.f), TextAnchor::CentreBottom,
                      shape_printed("mix %.0f%%", double(mix * 100.f)), Rgba{210, 205, 115, 150}, 8.f);
    }
    if (dots) {
        anchored_text(painter, ImVec2(max.x - 4.f, min.y + 3.5f), TextAnchor::RightTop, "DITHER",
                      Rgba{255, 195, 85, alpha_of(std::clamp(dither * 190.f, 30.f, 190.f))}, 7.5f);
    }
}

}  // namespace varek
