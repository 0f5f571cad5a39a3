#pragma once
// The small picture of the shown oscillator's waveform: one to eight cycles
// of the basic wave, a sketch of the chosen macro-oscillator model, or a
// sine for the granular type, worked out from the parameters alone (the
// engine is not asked), so it follows a knob at once. The modulation
// matrix does not move it.
//
// Threads: GUI thread (the maths: any thread). Nothing here allocates.

#include <imgui.h>

#include <array>
#include <string>

#include "params/oscillator_params.h"
#include "widgets/painter.h"

namespace varek {

inline constexpr float WAVEFORM_PREVIEW_WIDTH = 156.f;
inline constexpr float WAVEFORM_PREVIEW_HEIGHT = 44.f;
inline constexpr int WAVEFORM_PREVIEW_POINTS = 256;
// The curve's extremes stay this far inside the top and bottom edges.
inline constexpr float WAVEFORM_PREVIEW_INSET = 5.f;

// The parameters the picture reads: indices as stored (out of range ones
// count as the first choice), the rest plain values.
struct WaveformInputs {
    int wave = 0;          // OscWave
    int synth_type = 0;    // SynthType
    int braids_model = 0;  // BraidsWave
    float pwm = 0.5f;
    float sync = 1.f;
    float timbre = 0.5f;
    float color = 0.5f;
};

// GUI thread. The inputs from an oscillator's current values.
WaveformInputs waveform_inputs(const OscillatorParams& osc);

// Any thread. The curve's value -1..1 (a few models may overshoot a little
// before the picture limits them) at t in 0..1 of the picture's width.
float waveform_sample(const WaveformInputs& in, float t);

using WaveformPoints = std::array<ImVec2, WAVEFORM_PREVIEW_POINTS>;

// Any thread. The curve's points in the rectangle [min, max], kept one point
// inside its top and bottom edges.
WaveformPoints waveform_points(const WaveformInputs& in, ImVec2 min, ImVec2 max);

// GUI thread. Background, grid, curve with its glow and fill, and outline.
// The caller clips to the rectangle.
void draw_waveform_preview(Painter& painter, ImVec2 min, ImVec2 max, const WaveformInputs& in);

// Any thread. What the tooltip names: the wave, the carrier's wave, or the model.
std::string waveform_tooltip(const WaveformInputs& in);

}  // namespace varek
