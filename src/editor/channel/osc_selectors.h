#pragma once
// The oscillator section's selectors (everything that picks a value rather
// than turning one): oscillator 2's on switch, the unified wave combo, the
// type button, the cluster controls, the pitch-modulation mode and the sub
// bypass. What a pick does is in osc_selector_edits.h; here the widgets.
//
// Threads: GUI thread, inside a frame.

#include <cstddef>

#include "framework/params/param_setter.h"
#include "params/voice_layer_params.h"

namespace varek {

// Where the selectors sit: their combos keep their open state per channel,
// layer and oscillator.
struct OscSelectorPlace {
    std::size_t channel = 0;
    bool layer_b = false;
    unsigned oscillator = 0;  // 0 or 1
};

void osc2_enable_checkbox(Osc2Params& osc2, ParamSetter& setter);
void unified_wave_combo(OscillatorParams& osc, ParamSetter& setter, const OscSelectorPlace& place);
void synth_type_button(OscillatorParams& osc, ParamSetter& setter);
// The cluster group's content but the "Spread" knob, which the caller puts
// on the same line as the count button, right after this returns.
void cluster_controls(OscillatorParams& osc, ParamSetter& setter, const OscSelectorPlace& place);
void pitch_mod_mode_button(OscillatorParams& osc, ParamSetter& setter);
void bypass_sub_toggle(OscParams& osc, ParamSetter& setter);

}  // namespace varek
