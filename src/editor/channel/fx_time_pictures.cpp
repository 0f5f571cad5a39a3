/*
 * Draws the delay, reverb, chorus and phaser pictures by modelling each effect from its settings
 * at a fixed 44.1 kHz rate. Each public paint function lays out its own grid, then draws inline or
 * hands the heavier work to an anonymous-namespace helper. The reverb tail comes from a freshly
 * seeded random sequence on every call, so the same settings redraw the same tail. The chorus and
 * phaser take the GUI clock, and phaser_picture_notch feeds both the notch marker and the response
 * curve.
 */
#include "editor/channel/fx_time_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "editor/channel/fx_captions.h"
#include "editor/channel/fx_picture_kit.h"

namespace varek {
namespace {

constexpr float TIME_PI = std::numbers::pi_v<float>;
// The pictures model the effects at a fixed rate, so they look the same in
// every host.
constexpr float PICTURE_RATE = 44100.f;

// ---- delay ----

constexpr int DELAY_MAX_TAPS = 9;
// Taps whose amplitude falls below this fraction of full height are not drawn, and neither is any
// later tap.
constexpr float DELAY_TAP_FLOOR = 0.015f;

// Worked case: w = 180 and 250 ms give 0.09 px/ms and taps 22.5 px apart; with feedback 0.5 and
// send 1 the amplitudes halve from 1 to 0.0156, the eighth (0.0078) is under the floor, so seven
// taps end at x = 157.5.
void delay_taps(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx, float send) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float mid = min.y + h * 0.5f;
    const float px = w / 2000.f;
    // Clamped to at least one pixel so a very short delay time still separates the taps.
    const float spacing = std::clamp(px * fx.delay_time.value(), 1.f, w);
    const float feedback = fx.delay_feedback.value();
    std::array<ImVec2, DELAY_MAX_TAPS> tops{};
    std::size_t taps = 0;
    for (int k = 1; k <= DELAY_MAX_TAPS; ++k) {
        const float amp = std::pow(feedback, float(k - 1)) * send;
        if (amp < DELAY_TAP_FLOOR) break;
        const float x = min.x + float(k) * spacing;
        if (x > max.x - 1.f) break;
        const float bw = std::max(3.8f - 0.3f * float(k), 1.2f);
        const float bh = std::max(0.8f * amp * h, 2.f);
        const auto r = std::uint8_t(std::clamp(90 - 6 * k, 30, 90));
        const auto g = std::uint8_t(std::clamp(170 - 8 * k, 90, 170));
        const std::uint8_t a = alpha_of(std::clamp(amp * 230.f, 25.f, 230.f));
        painter.rect_filled(ImVec2(x - bw * 0.5f, mid - bh), ImVec2(x + bw * 0.5f, mid + bh),
                            Rgba{r, g, 255, a}, 2.f);
        // The halo gets a fifth of the bar's alpha but never less than 4, so faint far taps keep a
        // visible glow.
        const int fifth = a / 5;
        const auto halo = std::uint8_t(fifth < 5 ? 4 : fifth);
        painter.rect_filled(ImVec2(x - 1.8f * bw, mid - 0.7f * bh), ImVec2(x + 1.8f * bw, mid + 0.7f * bh),
                            Rgba{r, g, 255, halo}, 3.f);
        tops[taps++] = ImVec2(x, mid - bh);
    }
    if (taps < 2) return;
    paint_segments(painter, std::span(tops.data(), taps), Rgba{100, 170, 255, 70}, 1.f);
    std::array<ImVec2, DELAY_MAX_TAPS> mirrored{};
    for (std::size_t i = 0; i < taps; ++i) mirrored[i] = ImVec2(tops[i].x, 2.f * mid - tops[i].y);
    paint_segments(painter, std::span(mirrored.data(), taps), Rgba{100, 170, 255, 40}, 1.f);
}

// ---- reverb ----

constexpr std::array<float, 4> EARLY_POSITIONS = {0.15f, 0.32f, 0.52f, 0.76f};
// Positions are fractions of the early-reflection zone (the first fifth of the width); gains scale
// each reflection's height and fall with its order.
constexpr std::array<float, 4> EARLY_GAINS = {0.72f, 0.52f, 0.35f, 0.23f};
// Each reverb_tail call seeds a new PictureRandom with this, so the same settings draw the same
// lines every frame.
constexpr std::uint32_t REVERB_SEED = 0x9A3BC117u;
constexpr Rgba FROZEN_TEAL{0, 215, 188, 255};

void reverb_tail(Painter& painter, ImVec2 min, ImVec2 max, float s, float k, float dm, float p, float q,
                 bool frozen) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float mid = min.y + h * 0.5f;
    const float er = 0.2f * w;
    const int lines = int(20.f + 140.f * q);
    PictureRandom random{REVERB_SEED};
    for (int line = 0; line < lines; ++line) {
        const float u = random.next();
        const float u2 = random.next();
        const float e = std::exp(-u * k);
        if (e < 0.05f) continue;
        const float amp = e * s * h * 0.38f;
        float hh = (0.75f * u2 + 0.25f) * amp;
        if (hh < 1.5f) continue;
        if (p > 0.05f) {
            const float levels = 2.f * p + 4.f;
            // Pinch snaps the height to one of 2p+4 steps of amp, then blends toward it by p: at p
            // = 1 there are six steps and the height is fully snapped.
            const float qa = amp * round_half_away(levels * hh / amp) / levels;
            hh = (1.f - p) * hh + p * std::max(qa, 1.5f);
            if (hh < 1.5f) continue;
        }
        const std::uint8_t a = alpha_of(std::clamp(e * 115.f + 12.f, 12.f, 128.f));
        // Damping tints later lines (larger u) from blue toward orange, growing with u squared.
        const float c = std::min(u * u * dm, 1.f);
        const Rgba colour = frozen ? with_alpha(FROZEN_TEAL, alpha_of(std::min(float(a) * 1.4f, 190.f)))
                                   : Rgba{std::uint8_t(50.f + 180.f * c), std::uint8_t(165.f - 65.f * c),
                                          std::uint8_t(240.f - 185.f * c), a};
        const float x = min.x + er + u * (w - er);
        painter.line(ImVec2(x, mid - hh), ImVec2(x, mid + hh), colour, 1.f);
    }
}

// Draws two mirrored decay curves over the tail zone: the blue one decays at k plus 3.5 per unit
// of damping, the orange one at the undamped k once damping passes 0.08, so their gap shows how
// much damping shortens the tail.
void reverb_envelopes(Painter& painter, ImVec2 min, ImVec2 max, float s, float k, float dm) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float mid = min.y + h * 0.5f;
    const float er = 0.2f * w;
    const float k2 = k + 3.5f * dm;
    const float amplitude = std::max(h * s * 0.43f, 3.f);
    for (const float sign : {-1.f, 1.f}) {
        ImVec2 previous_a{};
        ImVec2 previous_b{};
        for (int i = 0; i < 80; ++i) {
            const float t = float(i) / 79.f;
            const float x = min.x + er + t * (w - er);
            const ImVec2 a(x, mid + sign * amplitude * std::exp(-t * k2));
            const ImVec2 b(x, mid + sign * amplitude * std::exp(-t * k));
            if (i > 0) {
                painter.line(previous_a, a, Rgba{55, 195, 255, 170}, 1.3f);
                if (dm > 0.08f) painter.line(previous_b, b, Rgba{220, 140, 50, 85}, 1.f);
            }
            previous_a = a;
            previous_b = b;
        }
    }
}

// ---- chorus ----

struct ChorusVoice {
    float rate;
    float phase;
    Rgba colour;
    float width;
};
// Three voices with rates about 2.1% apart and phases 120° apart, so their waves drift against
// each other over time.
constexpr std::array<ChorusVoice, 3> CHORUS_VOICES = {{
    {1.f, 0.f, Rgba{70, 210, 255}, 1.8f},
    {0.979f, 2.f * TIME_PI / 3.f, Rgba{120, 255, 165}, 1.3f},
    {1.021f, 4.f * TIME_PI / 3.f, Rgba{195, 130, 255}, 1.3f},
}};
constexpr int CHORUS_POINTS = 96;

}  // namespace

// Draws the grid and midline, then, with any send, a source bar at the left edge scaled by the
// send, the taps and the delay-time caption; a send under 0.01 shows only a dash.
void paint_delay_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float mid = min.y + h * 0.5f;
    const float px = w / 2000.f;
    // A grid line every 500 ms, up to four, stopping at the box edge.
    for (int i = 1; i <= 4; ++i) {
        const float x = min.x + px * 500.f * float(i);
        if (x >= max.x) break;
        painter.line(ImVec2(x, min.y), ImVec2(x, max.y), Rgba{80, 110, 145, 22}, 1.f);
    }
    painter.line(ImVec2(min.x, mid), ImVec2(max.x, mid), Rgba{80, 110, 145, 35}, 1.f);
    const float send = fx.delay_send.value();
    if (send < 0.01f) {
        anchored_text(painter, ImVec2(min.x + w * 0.5f, mid), TextAnchor::Centre, "\u2014",
                      Rgba{120, 140, 160, 55}, 13.f);
        return;
    }
    const float d = h * send * 0.42f;
    painter.rect_filled(ImVec2(min.x + 1.5f, mid - d), ImVec2(min.x + 4.5f, mid + d),
                        Rgba{200, 220, 255, 200}, 1.f);
    delay_taps(painter, min, max, fx, send);
    anchored_text(painter, ImVec2(max.x - 3.f, max.y - 2.f), TextAnchor::RightBottom,
                  delay_time_caption(fx.delay_time.value()), Rgba{140, 180, 220, 130}, 9.f);
}

void paint_reverb_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float mid = min.y + h * 0.5f;
    // All five settings are read on a 0..100 scale and clamped to 0..1.
    const float s = clamp01(fx.reverb_size.value() / 100.f);
    const float dc = clamp01(fx.reverb_decay.value() / 100.f);
    const float dm = clamp01(fx.reverb_damp.value() / 100.f);
    const float p = clamp01(fx.reverb_pinch.value() / 100.f);
    const float q = clamp01(fx.reverb_squeeze.value() / 100.f);
    const bool frozen = fx.reverb_freeze.value();

    for (const float f : {0.25f, 0.5f, 0.75f}) {
        const float x = min.x + w * f;
        painter.line(ImVec2(x, min.y), ImVec2(x, max.y), Rgba{55, 85, 115, 18}, 0.5f);
    }
    painter.line(ImVec2(min.x, mid), ImVec2(max.x, mid), Rgba{65, 105, 150, 28}, 0.5f);
    painter.line(ImVec2(min.x + 3.f, mid - 0.42f * h), ImVec2(min.x + 3.f, mid + 0.42f * h),
                 Rgba{210, 230, 255, 210}, 2.f);

    const float er = 0.2f * w;
    // Bigger rooms push the early reflections further right: the spread runs from half at size 0
    // to full at size 100, capped 2 points short of the tail zone.
    const float spread = 0.5f + 0.5f * s;
    for (std::size_t i = 0; i < EARLY_POSITIONS.size(); ++i) {
        const float hh = h * s * EARLY_GAINS[i] * 0.38f;
        if (hh < 1.5f) continue;
        const float x = min.x + std::min(er * EARLY_POSITIONS[i] * spread, er - 2.f);
        const std::uint8_t a = alpha_of(160.f * (1.f - 0.16f * float(i)));
        painter.line(ImVec2(x, mid - hh), ImVec2(x, mid + hh), Rgba{90, 185, 255, a}, 1.5f);
    }

    // Decay 100 gives k = 0.6, a long tail; decay 0 gives k = 5.6, where exp(−u·k) drops under
    // 0.05 past about u = 0.53.
    const float k = 0.6f + 5.f * (1.f - dc);
    reverb_tail(painter, min, max, s, k, dm, p, q, frozen);
    reverb_envelopes(painter, min, max, s, k, dm);

    if (frozen) {
        // A stroke inside the rectangle: drawn on one shrunk by half its width.
        painter.rect_outline(ImVec2(min.x + 1.75f, min.y + 1.75f), ImVec2(max.x - 1.75f, max.y - 1.75f),
                             with_alpha(FROZEN_TEAL, 190), 4.f, 1.5f);
        anchored_text(painter, ImVec2(max.x - 5.f, min.y + 4.f), TextAnchor::RightTop, "FREEZE",
                      with_alpha(FROZEN_TEAL, 220), 7.5f);
    }
    if (p > 0.15f) {
        anchored_text(painter, ImVec2(max.x - 5.f, max.y - 3.f), TextAnchor::RightBottom, "TONAL",
                      Rgba{255, 200, 75, alpha_of(std::min(p * 170.f, 255.f))}, 7.5f);
    }
}

// With bass mode on, the bottom 15 points become the caption strip and the waves are fitted into
// the area above it.
bool paint_chorus_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx, float seconds) {
    const float w = max.x - min.x;
    float bottom = max.y;
    if (fx.chorus_bass_mode.value()) {
        painter.rect_filled(ImVec2(min.x + 3.f, max.y - 14.f), ImVec2(max.x - 3.f, max.y - 2.f),
                            Rgba{30, 80, 50, 90}, 2.f);
        anchored_text(painter, ImVec2(min.x + 7.f, max.y - 8.f), TextAnchor::LeftCentre, "LF protected",
                      Rgba{80, 200, 130, 200}, 8.f);
        bottom = max.y - 15.f;
    }
    const float d = clamp01(fx.chorus_depth.value());
    const float cy = (min.y + bottom) * 0.5f;
    // Wave amplitude is 40% of the drawing height at full depth, so the peaks fill the middle 80%.
    const float amp = d * (bottom - min.y) * 0.4f;
    if (d > 0.02f) {
        painter.rect_filled(ImVec2(min.x + 3.f, cy - amp - 1.f), ImVec2(max.x - 3.f, cy + amp + 1.f),
                            Rgba{70, 130, 220, alpha_of(std::clamp(d * 18.f, 0.f, 30.f))}, 2.f);
    }
    painter.line(ImVec2(min.x + 4.f, cy), ImVec2(max.x - 4.f, cy), Rgba{150, 190, 255, 70}, 0.8f);

    const std::uint8_t alpha_a = alpha_of(std::clamp(std::max(d, 0.12f) * 180.f, 0.f, 220.f));
    const std::uint8_t alpha_b = alpha_of(std::clamp(std::max(d, 0.06f) * 70.f, 0.f, 110.f));
    std::array<ImVec2, CHORUS_POINTS> points{};
    for (const ChorusVoice& voice : CHORUS_VOICES) {
        // Phase advances with the GUI clock at 0.55 radian per second per unit of rate, scaled by
        // each voice's own rate.
        const float phi = fx.chorus_rate.value() * voice.rate * seconds * 0.55f;
        const struct {
            std::uint8_t alpha;
            float extra;
            float width;
        } passes[] = {{alpha_a, 0.f, voice.width}, {alpha_b, TIME_PI / 3.f, 0.65f * voice.width}};
        for (const auto& pass : passes) {
            for (int i = 0; i < CHORUS_POINTS; ++i) {
                const float u = float(i) / float(CHORUS_POINTS - 1);
                const float y = cy + amp * std::sin(4.f * TIME_PI * u + phi + voice.phase + pass.extra);
                points[std::size_t(i)] = ImVec2(min.x + u * w, std::clamp(y, min.y + 2.f, bottom - 2.f));
            }
            paint_segments(painter, points, with_alpha(voice.colour, pass.alpha), pass.width);
        }
    }
    anchored_text(painter, ImVec2(min.x + 4.f, bottom - 2.f), TextAnchor::LeftBottom, "L",
                  Rgba{70, 210, 255, 180}, 8.f);
    anchored_text(painter, ImVec2(min.x + 13.f, bottom - 2.f), TextAnchor::LeftBottom, "R",
                  Rgba{180, 180, 255, 120}, 8.f);
    return d > 0.02f;
}

// Sweeps 100·80^(d·lfo) Hz: 100 Hz at depth 0 or the LFO's low point, up to 8 kHz at full depth
// and its peak. The 19845 Hz cap is 0.45 of the picture rate, keeping tan(π·fc/rate) short of its
// pole at half the rate.
float phaser_picture_notch(const FxParams& fx, float seconds) {
    const float d = clamp01(fx.phaser_depth.value());
    const float lfo = 0.5f + 0.5f * std::sin(2.f * TIME_PI * fx.phaser_rate.value() * seconds);
    return std::clamp(100.f * std::pow(80.f, d * lfo), 20.f, 19845.f);
}

bool paint_phaser_picture(Painter& painter, ImVec2 min, ImVec2 max, const FxParams& fx, float seconds) {
    constexpr float LOG_LOW = 1.90309f;   // log10(80 Hz)
    constexpr float LOG_SPAN = 2.35218f;  // up to 18 kHz
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    const float d = clamp01(fx.phaser_depth.value());
    const float fc = phaser_picture_notch(fx, seconds);
    // First-order allpass coefficient for a stage centred on fc, using the bilinear transform's
    // tan prewarp.
    const float g = std::tan(TIME_PI * fc / PICTURE_RATE);
    const float a = (g - 1.f) / (g + 1.f);
    // Feedback is held to 0.92 so the denominator below, (1 − fb)² at its smallest, stays above
    // zero.
    const float fb = std::clamp(fx.phaser_feedback.value(), 0.f, 0.92f);
    const float c = 0.5f * (1.f - fb);
    const float top = min.y + 0.05f * h;
    const float bottom = max.y - 0.12f * h;
    const float ph = bottom - top;

    std::array<ImVec2, 128> points{};
    for (int i = 0; i < 128; ++i) {
        const float u = float(i) / 127.f;
        const float f = std::pow(10.f, LOG_LOW + LOG_SPAN * u);
        const float omega = 2.f * TIME_PI * f / PICTURE_RATE;
        // The phase of one allpass stage (a + z⁻¹)/(1 + a·z⁻¹) at omega, taken from the angles of
        // its numerator and denominator.
        const float phi = std::atan2(-std::sin(omega), a + std::cos(omega)) -
                          std::atan2(-a * std::sin(omega), 1.f + a * std::cos(omega));
        const float theta = 12.f * phi;
        // |0.5 + c·e^{iθ}|² over |1 − fb·e^{iθ}|². With fb = 0, c = 0.5 and the value is 0.5 +
        // 0.5·cos θ, which reaches zero (a full notch, clamped to −30 dB) where θ = π.
        const float magnitude2 = (0.25f + c * c + c * std::cos(theta)) /
                                 std::max(1.f + fb * fb - 2.f * fb * std::cos(theta), 1e-6f);
        const float db =
            std::clamp(20.f * std::log10(std::max(std::sqrt(std::max(magnitude2, 0.f)), 1e-5f)), -30.f, 6.f);
        // −30..+6 dB maps bottom to top over 36 dB, so 0 dB sits one sixth of the way down.
        points[std::size_t(i)] = ImVec2(min.x + u * w, top + (6.f - db) / 36.f * ph);
    }
    const float zero_db = top + ph / 6.f;
    // The fill runs from the curve to 2 points under the 0 dB line, so notches show as filled
    // dips.
    const float reference = std::min(bottom, zero_db + 2.f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ImVec2 quad[4] = {ImVec2(points[i - 1].x, reference), ImVec2(points[i].x, reference), points[i],
                                points[i - 1]};
        painter.convex_filled(quad, Rgba{50, 110, 210, 14});
    }
    painter.line(ImVec2(min.x + 1.f, zero_db), ImVec2(max.x - 1.f, zero_db), Rgba{140, 180, 220, 38}, 0.7f);
    paint_segments(painter, points, Rgba{90, 170, 255, 18}, 4.f);
    paint_segments(painter, points, Rgba{145, 215, 255}, 1.5f);

    auto x_of = [&](float f) { return min.x + clamp01((std::log10(f) - LOG_LOW) / LOG_SPAN) * w; };
    const float xc = x_of(fc);
    painter.line(ImVec2(xc, top), ImVec2(xc, bottom), Rgba{255, 210, 80, 65}, 0.8f);
    painter.circle_filled(ImVec2(xc, (top + bottom) * 0.5f), 2.f, Rgba{255, 220, 100, 120});
    const struct {
        float hz;
        const char* label;
    } marks[] = {{100.f, "100"}, {1000.f, "1k"}, {10000.f, "10k"}};
    for (const auto& mark : marks) {
        const float x = x_of(mark.hz);
        painter.line(ImVec2(x, top), ImVec2(x, bottom), Rgba{80, 100, 130, 55}, 0.5f);
        anchored_text(painter, ImVec2(x, bottom + 2.f), TextAnchor::CentreTop, mark.label,
                      Rgba{120, 160, 200, 140}, 7.f);
    }
    return d > 0.02f;
}

}  // namespace varek
