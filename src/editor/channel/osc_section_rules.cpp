/*
 * Pure rules behind the oscillator section: which typed groups take input for a synthesis type,
 * how the two-position stepper moves, and the knob table for the oscillator on screen. The table
 * points into the layer's parameters and picks each knob's modulation destination for oscillator 1
 * or 2, so one layout serves both oscillators.
 */
#include "editor/channel/osc_section_rules.h"

#include "editor/channel/osc_choices.h"

namespace varek {

OscGroupsEnabled osc_groups_enabled(int synth_type_index) {
    // Every group flag tests the type that shown_synth_type gives for the index; pitch_mod keeps
    // its default of true.
    const SynthType type = shown_synth_type(synth_type_index);
    OscGroupsEnabled enabled;
    enabled.fm_ring = type == SynthType::Fm || type == SynthType::Ring;
    enabled.timbre_color = type == SynthType::Braids || type == SynthType::Granular;
    enabled.granular = type == SynthType::Granular;
    enabled.cluster = type == SynthType::Cluster;
    return enabled;
}

unsigned osc_stepper_click(unsigned index, bool back, bool forward) {
    // Back is applied first, so a click that reports both lands on 1 (1 → 0 → 1); forward from any
    // index but 0 leaves the index as it is.
    if (back) index = 0;
    if (forward && index == 0) index = 1;
    return index;
}

OscKnobCells osc_knob_cells(VoiceLayerParams& layer, bool osc2) {
    // Oscillator 2 is reached through the OscillatorParams it shares, so each knob below names the
    // same field on either oscillator.
    OscillatorParams& osc = osc2 ? static_cast<OscillatorParams&>(layer.osc2) : layer.osc;
    auto pick = [osc2](LaneParam first, LaneParam second) { return osc2 ? second : first; };
    using L = LaneParam;
    OscKnobCells c;
    // Mix and Sub read fixed members whichever oscillator is shown: oscillator 2's layer_mix and
    // oscillator 1's sub_level.
    c.mix = {"Mix", &layer.osc2.layer_mix, L::OscLayerMix, 32.f};
    c.attack = {"Att", &osc.attack, pick(L::OscAttack, L::Osc2Attack), 30.f};
    c.decay = {"Dec", &osc.decay, L::Decay, 30.f};
    c.freq = {"", &osc.freq, pick(L::Pitch, L::Osc2Pitch), 50.f};
    c.pwm = {"PWM", &osc.pwm, pick(L::OscPwm, L::Osc2Pwm), 32.f};
    c.sync = {"Sync", &osc.sync, pick(L::OscSync, L::Osc2Sync), 32.f};
    c.sub = {"Sub", &layer.osc.sub_level, L::SubLevel, 32.f};
    c.fm_ratio = {"Ratio", &osc.fm_ratio, pick(L::FmRatio, L::Osc2FmRatio), 22.f};
    c.fm_amount = {"Amt", &osc.fm_amount, pick(L::FmAmount, L::Osc2FmAmount), 22.f};
    c.timbre = {"T", &osc.timbre, pick(L::BraidsTimbre, L::Osc2BraidsTimbre), 22.f};
    c.color = {"C", &osc.color, pick(L::BraidsColor, L::Osc2BraidsColor), 22.f};
    // The four grain knobs carry LaneParam::None: they are no modulation destination.
    c.grain_size = {"Sz", &osc.gran_grain_size, L::None, 18.f};
    c.grain_scatter = {"Sc", &osc.gran_scatter, L::None, 18.f};
    c.grain_density = {"Dn", &osc.gran_density, L::None, 18.f};
    c.grain_pitch = {"Pt", &osc.gran_pitch, L::None, 18.f};
    c.cluster_spread = {"Spread", &osc.cluster_spread, pick(L::ClusterSpread, L::Osc2ClusterSpread), 20.f};
    c.pitch_mod_amount = {"Amt", &osc.pitch_mod_amt, L::PitchModAmt, 22.f};
    c.pitch_mod_rate = {"Rate", &osc.pitch_mod_rate, L::PitchModRate, 22.f};
    c.curve = {"Curve", &osc.pitch_curve, pick(L::PitchCurve, L::Osc2PitchCurve), 22.f};
    c.hold = {"Hold", &osc.pitch_hold, pick(L::PitchHold, L::Osc2PitchHold), 22.f};
    c.fm_decay = {"FM Dcy", &osc.fm_decay, pick(L::FmDecay, L::Osc2FmDecay), 22.f};
    return c;
}

}  // namespace varek
