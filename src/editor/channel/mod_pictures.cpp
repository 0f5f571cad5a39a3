/*
 * Paints the modulation page's LFO and envelope pictures through a Painter, with the geometry kept
 * in plain functions. lfo_shape_point maps a phase to a point, env_picture_times floors the stored
 * times, and env_dot_fraction places the envelope dot. live_dot_moves is fed the shown value each
 * frame and tells the caller whether to keep repainting.
 */
#include "editor/channel/mod_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/channel/lfo_shape.h"
#include "engine/synth/channel_meters.h"

namespace varek {
namespace {

constexpr float PICTURE_ROUNDING = 3.f;
constexpr float CURVE_WIDTH = 1.5f;
constexpr float DOT_RADIUS = 3.f;
constexpr float DOT_RING_RADIUS = 3.5f;

// A white centre with a ring in the curve's colour.
void paint_dot(Painter& painter, ImVec2 at, Rgba ring) {
    painter.circle_filled(at, DOT_RADIUS, MOD_DOT_CENTRE);
    painter.circle_outline(at, DOT_RING_RADIUS, ring, 1.f);
}

}  // namespace

bool live_dot_moves(LiveDot& dot, std::uint32_t value, double now) {
    // A new value restarts the settle time. The initial changed_at lies far in the past, so a dot
    // that starts at value 0 stays still.
    if (value != dot.value) {
        dot.value = value;
        dot.changed_at = now;
    }
    return now - dot.changed_at < LIVE_DOT_SETTLE;
}

float mod_picture_width(float available) {
    return std::clamp(available, MOD_PICTURE_MIN_WIDTH, MOD_PICTURE_MAX_WIDTH);
}

float lfo_dot_phase(float published) {
    // NaN and infinity give 0. Otherwise the result is the magnitude of the fractional part, so
    // 2.3 gives 0.3 and -0.25 gives 0.25.
    if (!std::isfinite(published)) return 0.f;
    return std::fabs(published - std::trunc(published));
}

ImVec2 lfo_shape_point(int wave, float x, ImVec2 min, ImVec2 max) {
    const float height = max.y - min.y;
    const float mid = min.y + height * 0.5f;
    const float amp = height * 0.44f;
    const float v = lfo_shape_value(wave, x);
    // In a 44-point picture the middle sits 22 below min.y, and values of ±1 reach 19.36 above or
    // below it.
    const float y = std::clamp(mid - v * amp, min.y + 1.f, max.y - 1.f);
    return ImVec2(min.x + x * (max.x - min.x), y);
}

void paint_lfo_picture(Painter& painter, ImVec2 min, ImVec2 max, int wave, float phase) {
    painter.rect_filled(min, max, MOD_PICTURE_FILL, PICTURE_ROUNDING);
    const float mid = min.y + (max.y - min.y) * 0.5f;
    painter.line(ImVec2(min.x, mid), ImVec2(max.x, mid), LFO_CENTRE_LINE, 0.5f);
    // Segment i joins x = i/160 and (i+1)/160, so the curve spans exactly 0..1.
    for (int i = 0; i < LFO_PICTURE_SEGMENTS; ++i) {
        const float x0 = float(i) / float(LFO_PICTURE_SEGMENTS);
        const float x1 = float(i + 1) / float(LFO_PICTURE_SEGMENTS);
        painter.line(lfo_shape_point(wave, x0, min, max), lfo_shape_point(wave, x1, min, max), LFO_CURVE,
                     CURVE_WIDTH);
    }
    paint_dot(painter, lfo_shape_point(wave, phase, min, max), LFO_CURVE);
}

EnvPictureTimes env_picture_times(float attack, float decay, float sustain, float release) {
    EnvPictureTimes times;
    // The 0.001 floors keep every stage visible and the total above zero.
    times.attack = std::max(attack, 0.001f);
    times.decay = std::max(decay, 0.001f);
    times.sustain = std::clamp(sustain, 0.f, 1.f);
    times.release = std::max(release, 0.001f);
    return times;
}

float env_dot_fraction(const EnvPictureTimes& times, std::uint32_t word) {
    const float level = mod_env_level(word);
    const float a = times.attack;
    const float dc = times.decay;
    const float s = times.sustain;
    const float total = times.total();
    // With attack 0.1, decay 0.2, sustain 0.5 and release 0.55 the total is 1.0. Attack at level
    // 0.5 sits at 0.05, decay at 0.75 at 0.2, sustain at 0.375, and release at level 0.25 at
    // 0.725.
    switch (mod_env_stage(word)) {
        case 1:  // attack: the level climbs 0..1
            return std::min(level, 1.f) * a / total;
        case 2: {  // decay: the level falls 1..s
            // The 0.001 floor keeps a sustain of 1 from dividing by zero.
            const float fallen = std::clamp(level - s, 0.f, 1.f - s) / std::max(1.f - s, 0.001f);
            return a / total + dc / total * (1.f - fallen);
        }
        case 3:  // sustain: the middle of the hold
            return (a + dc) / total + 0.5f * ENV_PICTURE_HOLD / total;
        case 4: {  // release: the level falls s..0
            // The same floor covers a sustain of 0 during release.
            const float left = std::clamp(level, 0.f, s) / std::max(s, 0.001f);
            return (a + dc + ENV_PICTURE_HOLD) / total + times.release / total * (1.f - left);
        }
        default:
            return 0.f;
    }
}

void paint_env_picture(Painter& painter, ImVec2 min, ImVec2 max, const EnvPictureTimes& times,
                       std::uint32_t word) {
    painter.rect_filled(min, max, MOD_PICTURE_FILL, PICTURE_ROUNDING);
    const float top = min.y + 2.f;
    const float bottom = max.y - 2.f;
    const float h = bottom - top;
    const float width = max.x - min.x;
    // The sustain's height, measured up from the bottom inset of 2 points.
    const float ys = bottom - h * times.sustain;
    const float total = times.total();
    const float xa = min.x + width * times.attack / total;
    const float xd = min.x + width * (times.attack + times.decay) / total;
    const float xh = min.x + width * (times.attack + times.decay + ENV_PICTURE_HOLD) / total;

    // Every edge of the shape is seen from its bottom-left corner, so the
    // fan a convex fill draws from there covers it exactly once.
    const std::array<ImVec2, 5> shape = {ImVec2(min.x, bottom), ImVec2(xa, top), ImVec2(xd, ys),
                                         ImVec2(xh, ys), ImVec2(max.x, bottom)};
    painter.convex_filled(shape, ENV_AREA);
    for (std::size_t i = 0; i + 1 < shape.size(); ++i)
        painter.line(shape[i], shape[i + 1], ENV_CURVE, CURVE_WIDTH);

    // Level and fraction are clamped so the dot stays inside the picture.
    const float level = std::min(mod_env_level(word), 1.f);
    const float f = std::clamp(env_dot_fraction(times, word), 0.f, 1.f);
    paint_dot(painter, ImVec2(min.x + width * f, bottom - level * h), ENV_CURVE);
}

}  // namespace varek
