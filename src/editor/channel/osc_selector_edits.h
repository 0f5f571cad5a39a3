#pragma once
// What the oscillator section's selectors do to the shown oscillator. Each
// writes once, a plain set of the normalised value with no gesture around
// it, as a menu pick in a host would. Picking a basic wave leaves the
// macro-oscillator family and picking a model enters it, so one combo
// reaches every sound the oscillator makes; the type button cycles the
// other types and never lands on the macro oscillator.
//
// Threads: GUI thread.

#include "framework/params/param_setter.h"
#include "params/oscillator_params.h"

namespace varek {

// Any thread. The type the type button moves on to from `index`:
// Wave → Fm → Ring → Cluster → Granular → Wave; the macro oscillator → Fm.
int next_synth_type(int index);
// Any thread. Cluster partial counts cycle 2, 3, 4, 5, 6, 2.
int next_cluster_count(int count);
// Any thread. Decay → Sine → Random → Decay.
int next_pitch_mod_mode(int index);

// A basic wave picked in the unified combo: sets Wave, and leaves the macro
// oscillator for the wave type when it was on.
void pick_basic_wave(OscillatorParams& osc, ParamSetter& setter, int wave);
// A model picked in the unified combo: sets the model and, unless the
// oscillator is granular (whose grains the model shapes), the macro type.
void pick_braids_model(OscillatorParams& osc, ParamSetter& setter, int model);

void click_synth_type(OscillatorParams& osc, ParamSetter& setter);
void click_cluster_count(OscillatorParams& osc, ParamSetter& setter);
void click_pitch_mod_mode(OscillatorParams& osc, ParamSetter& setter);
void toggle_sub_bypass(OscillatorParams& osc, ParamSetter& setter);
void set_switch(BoolParam& param, ParamSetter& setter, bool on);

// The cluster combos write only when the pick differs from what the
// parameter holds.
void pick_cluster_wave(OscillatorParams& osc, ParamSetter& setter, bool square);
void pick_cluster_set(OscillatorParams& osc, ParamSetter& setter, int set);

// Any thread. The index the cluster-set combo shows (an unknown one: the first).
int shown_cluster_set(int index);

// GUI thread. One plain set of `param` to the plain value `plain`.
void plain_set(Param& param, ParamSetter& setter, float plain);

}  // namespace varek
