#pragma once
// What the oscillator section shows for the oscillator on screen: which of
// its typed groups apply to the synthesis type (the others stay visible,
// dimmed, so a sound designer sees what a type switch would bring), which
// oscillator the stepper shows, and the knob table: label, parameter, the
// modulation destination its ring follows, and its size.
//
// Threads: GUI thread (the rules: any thread).

#include <string_view>

#include "models/lane_param.h"
#include "params/voice_layer_params.h"

namespace varek {

struct OscGroupsEnabled {
    bool fm_ring = false;
    bool timbre_color = false;
    bool granular = false;
    bool cluster = false;
    // The pitch-modulation group applies to every type.
    bool pitch_mod = true;

    bool operator==(const OscGroupsEnabled&) const = default;
};

// Any thread. An unknown type index counts as the wave type.
OscGroupsEnabled osc_groups_enabled(int synth_type_index);

// Any thread. The stepper's index after a click of "◀" (`back`) or "▶"
// (`forward`): back shows oscillator 1, forward oscillator 2 (only from 1).
unsigned osc_stepper_click(unsigned index, bool back, bool forward);

// Any thread. Only the index 1 shows oscillator 2.
constexpr bool shows_osc2(unsigned index) {
    return index == 1;
}

struct OscKnobCell {
    std::string_view label;  // empty: no label
    Param* param = nullptr;
    LaneParam ring = LaneParam::None;  // None: the parameter is no destination
    float diameter = 22.f;
};

// The section's knobs for oscillator 1 or 2 of `layer`. A few edit the
// same parameter for both: the oscillators' balance, the sub level (only
// oscillator 1 has one), and the rings of the decay and the pitch
// modulation, whose destinations the engine applies to both.
struct OscKnobCells {
    OscKnobCell mix, attack, decay;
    OscKnobCell freq;
    OscKnobCell pwm, sync, sub;
    OscKnobCell fm_ratio, fm_amount;
    OscKnobCell timbre, color;
    OscKnobCell grain_size, grain_scatter, grain_density, grain_pitch;
    OscKnobCell cluster_spread;
    OscKnobCell pitch_mod_amount, pitch_mod_rate;
    OscKnobCell curve, hold, fm_decay;
};

// GUI thread.
OscKnobCells osc_knob_cells(VoiceLayerParams& layer, bool osc2);

}  // namespace varek
