#pragma once
// A small live picture of the filter's magnitude response: a log frequency
// axis from 20 Hz to 20 kHz, the resonance band around the cutoff, the curve
// with a soft glow, and a marker at the cutoff. The curve is the engine's
// own display magnitude (filter_response_magnitude in dsp), always taken at
// 48 kHz so the picture does not change with the host's rate.
//
// Threads: GUI thread (the maths: any thread).

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "widgets/painter.h"

namespace varek {

inline constexpr float FILTER_RESPONSE_WIDTH = 156.f;
inline constexpr float FILTER_RESPONSE_HEIGHT = 44.f;
inline constexpr int FILTER_RESPONSE_POINTS = 80;
inline constexpr float FILTER_RESPONSE_RATE = 48000.f;

// Any thread. The x of frequency `hz` in an area from `left`, `width`
// wide: left + width × clamp(log10(hz / 20) / 3, 0, 1).
float filter_response_x(float hz, float left, float width);

// Any thread. The curve's frequency k of FILTER_RESPONSE_POINTS: 20 × 1000^(k / 79).
float filter_response_frequency(int k);

// The shaded band of the resonance: its edges and the alphas of its fill and
// of its two edge lines.
struct ResonanceBand {
    float low_hz = 0.f;
    float high_hz = 0.f;
    std::uint8_t fill_alpha = 0;
    std::uint8_t edge_alpha = 0;
};
// Any thread. None at a resonance of 0.04 or less.
std::optional<ResonanceBand> resonance_band(float cutoff, float resonance);

// GUI thread. The whole picture in [min, max]. `mode` 0..8 and `model`
// 0..11 (anything else counts as 0).
void paint_filter_response(Painter& painter, ImVec2 min, ImVec2 max, int mode, int model, float cutoff,
                           float resonance);

// GUI thread. Allocates a FILTER_RESPONSE_WIDTH × FILTER_RESPONSE_HEIGHT
// area at the cursor that senses hovering only, paints the picture into it
// and, while hovered, shows "{model} / {type}" as a tooltip.
void draw_filter_response(int mode, int model, float cutoff, float resonance);

}  // namespace varek
