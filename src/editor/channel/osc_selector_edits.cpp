/*
 * Turns the oscillator section's clicks and picks into parameter writes. The cycling rules map a
 * current index to the next one, and each edit reads the oscillator's current value and writes the
 * new plain value through the setter. Reads come before writes, so a function that changes two
 * parameters decides from the state before its own edit.
 */
#include "editor/channel/osc_selector_edits.h"

#include "editor/channel/osc_choices.h"
#include "params/channel_enums.h"

namespace varek {

int next_synth_type(int index) {
    switch (shown_synth_type(index)) {
        case SynthType::Fm:
            return int(SynthType::Ring);
        case SynthType::Ring:
            return int(SynthType::Cluster);
        case SynthType::Cluster:
            return int(SynthType::Granular);
        case SynthType::Granular:
            return int(SynthType::Wave);
        default:
            return int(SynthType::Fm);  // Wave and the macro oscillator
    }
}

int next_cluster_count(int count) {
    // Below 6 a count grows by one, so 0 gives 1; 6 or more wraps to 2.
    return count < 6 ? count + 1 : 2;
}

int next_pitch_mod_mode(int index) {
    if (index == int(PitchModMode::Random)) return int(PitchModMode::Decay);
    if (index == int(PitchModMode::Sine)) return int(PitchModMode::Random);
    // Decay and any unknown index move on to Sine.
    return int(PitchModMode::Sine);
}

void plain_set(Param& param, ParamSetter& setter, float plain) {
    // The parameter maps the plain value to its normalised form itself, so callers pass indices
    // and counts unchanged.
    setter.set_parameter_normalized(param, param.normalized_for_plain(plain));
}

void set_switch(BoolParam& param, ParamSetter& setter, bool on) {
    setter.set_parameter_normalized(param, on ? 1.f : 0.f);
}

void pick_basic_wave(OscillatorParams& osc, ParamSetter& setter, int wave) {
    // The type is read before the wave write, and only the macro oscillator is moved to Wave; Fm,
    // Ring, Cluster and Granular keep their type with the new wave.
    const bool was_braids = shown_synth_type(osc.synthesis_type.index()) == SynthType::Braids;
    plain_set(osc.wave, setter, float(wave));
    if (was_braids) plain_set(osc.synthesis_type, setter, float(SynthType::Wave));
}

void pick_braids_model(OscillatorParams& osc, ParamSetter& setter, int model) {
    const bool granular = shown_synth_type(osc.synthesis_type.index()) == SynthType::Granular;
    plain_set(osc.braids_wave, setter, float(model));
    // Any type but Granular becomes the macro type, e.g. an Fm oscillator that picks a model turns
    // into the macro oscillator.
    if (!granular) plain_set(osc.synthesis_type, setter, float(SynthType::Braids));
}

void click_synth_type(OscillatorParams& osc, ParamSetter& setter) {
    plain_set(osc.synthesis_type, setter, float(next_synth_type(osc.synthesis_type.index())));
}

void click_cluster_count(OscillatorParams& osc, ParamSetter& setter) {
    plain_set(osc.cluster_count, setter, float(next_cluster_count(osc.cluster_count.value())));
}

void click_pitch_mod_mode(OscillatorParams& osc, ParamSetter& setter) {
    plain_set(osc.pitch_mod_mode, setter, float(next_pitch_mod_mode(osc.pitch_mod_mode.index())));
}

void toggle_sub_bypass(OscillatorParams& osc, ParamSetter& setter) {
    set_switch(osc.sub_bypass, setter, !osc.sub_bypass.value());
}

void pick_cluster_wave(OscillatorParams& osc, ParamSetter& setter, bool square) {
    // cluster_controls calls this every frame with the current value when nothing was picked, so
    // an equal pick must not write.
    if (square == (osc.cluster_wave.index() == 1)) return;
    plain_set(osc.cluster_wave, setter, square ? 1.f : 0.f);
}

int shown_cluster_set(int index) {
    return index == 1 || index == 2 ? index : 0;
}

void pick_cluster_set(OscillatorParams& osc, ParamSetter& setter, int set) {
    // An unknown stored index shows as 0, so picking 0 on it writes nothing.
    if (set == shown_cluster_set(osc.cluster_ratios.index())) return;
    plain_set(osc.cluster_ratios, setter, float(set));
}

}  // namespace varek
