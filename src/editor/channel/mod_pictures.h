#pragma once
// The modulation page's two live pictures: one cycle of an LFO's wave with a
// dot at the phase the engine has reached, and a modulation envelope's shape
// (attack, decay, a short hold at sustain, release) with a dot where the
// envelope's published stage and level put it. Both spread their source over
// the picture's whole height.
//
// Threads: GUI thread (the maths: any thread).

#include <imgui.h>

#include <cstdint>

#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

inline constexpr float MOD_PICTURE_HEIGHT = 44.f;
inline constexpr float MOD_PICTURE_MIN_WIDTH = 60.f;
inline constexpr float MOD_PICTURE_MAX_WIDTH = 150.f;
// Segments of the LFO curve.
inline constexpr int LFO_PICTURE_SEGMENTS = 160;
// Seconds the envelope picture holds the sustain level, as the knobs'
// rings hold it in their animation.
inline constexpr float ENV_PICTURE_HOLD = 0.15f;

inline constexpr Rgba MOD_PICTURE_FILL{8, 12, 20};
inline constexpr Rgba LFO_CENTRE_LINE{255, 255, 255, 20};
inline constexpr Rgba LFO_CURVE{60, 160, 240};
inline constexpr Rgba ENV_CURVE{100, 220, 140};
inline constexpr Rgba ENV_AREA{100, 220, 140, 20};
inline constexpr Rgba MOD_DOT_CENTRE{255, 255, 255};

// Seconds a live picture keeps drawing after the value it shows last
// changed: longer than the engine's longest block, so a dot that moves only
// once per block still moves smoothly, yet a still picture soon costs
// nothing.
inline constexpr double LIVE_DOT_SETTLE = 0.25;

// What a live picture remembers between frames (the GUI memory keeps it).
struct LiveDot {
    std::uint32_t value = 0;  // the published value the last frame showed
    double changed_at = -1.0e9;
};

// Any thread. Whether the picture showing `value` (the published word, or a
// phase's bits) at GUI time `now` (s) asks for another frame: until
// LIVE_DOT_SETTLE after the value last changed.
bool live_dot_moves(LiveDot& dot, std::uint32_t value, double now);

// Any thread. The picture's width in `available` points: 60..150.
float mod_picture_width(float available);

// Any thread. The dot's phase 0..1 from the phase the engine published
// (its fractional part, whatever its sign).
float lfo_dot_phase(float published);

// Any thread. The point of the curve at `x` (0..1) of the picture
// [min, max] for wave index `wave`: the wave's -1..1 over 0.88 of the
// height around the middle, kept one point inside the top and bottom.
// Every polarity draws the same: each spreads its own range over the
// height.
ImVec2 lfo_shape_point(int wave, float x, ImVec2 min, ImVec2 max);

// Any thread. The LFO picture: background, centre line, the curve in 160
// segments and the dot at `phase` (0..1).
void paint_lfo_picture(Painter& painter, ImVec2 min, ImVec2 max, int wave, float phase);

// The envelope's times as the picture lays them out, in seconds.
struct EnvPictureTimes {
    float attack = 0.001f;   // at least 0.001
    float decay = 0.001f;    // at least 0.001
    float sustain = 0.f;     // 0..1
    float release = 0.001f;  // at least 0.001
    // attack + decay + hold + release
    float total() const { return attack + decay + ENV_PICTURE_HOLD + release; }
};

// Any thread. The picture's times for the envelope's stored values
// (seconds; sustain 0..1).
EnvPictureTimes env_picture_times(float attack, float decay, float sustain, float release);

// Any thread. Where across the picture (0..1) the dot of the published
// envelope `word` (stage and level, engine/synth/channel_meters.h) sits:
// along the stage's own stretch, by how far the level has moved through it.
// Idle and unknown stages sit at 0.
float env_dot_fraction(const EnvPictureTimes& times, std::uint32_t word);

// Any thread. The envelope picture: background, the filled shape, its
// four segments and the dot for `word`.
void paint_env_picture(Painter& painter, ImVec2 min, ImVec2 max, const EnvPictureTimes& times,
                       std::uint32_t word);

}  // namespace varek
