/*
 * Gives the second oscillator its own display names, each starting with "Osc2 ", and builds the
 * shared oscillator controls from them.
 */
#include "params/osc2_params.h"

namespace varek {

namespace {

// Designated initializers must follow the field order of OscillatorNames, and all 27 fields are
// set. As a namespace-scope constant, the table has the static storage the base constructor
// requires.
constexpr OscillatorNames OSC2_NAMES = {
    .wave = "Osc2 Wave",
    .freq = "Osc2 Freq",
    .attack = "Osc2 Atk",
    .decay = "Osc2 Dcy",
    .pwm = "Osc2 PWM",
    .sync = "Osc2 Sync",
    .synthesis_type = "Osc2 Type",
    .fm_ratio = "Osc2 FM Rat",
    .fm_amount = "Osc2 FM Amt",
    .pitch_mod_mode = "Osc2 PMod Mode",
    .pitch_mod_amt = "Osc2 PMod Amt",
    .pitch_mod_rate = "Osc2 PMod Rate",
    .cluster_count = "Osc2 Cl Cnt",
    .cluster_spread = "Osc2 Cl Spr",
    .cluster_ratios = "Osc2 Cl Set",
    .cluster_wave = "Osc2 Cl Wave",
    .pitch_curve = "Osc2 Pitch Curve",
    .pitch_hold = "Osc2 Pitch Hold",
    .fm_decay = "Osc2 FM Decay",
    .sub_bypass = "Osc2 Sub Bypass",
    .braids_wave = "Osc2 Braids Wave",
    .timbre = "Osc2 Timbre",
    .color = "Osc2 Color",
    .gran_grain_size = "Osc2 Grain Size",
    .gran_scatter = "Osc2 Grain Scatter",
    .gran_density = "Osc2 Grain Density",
    .gran_pitch = "Osc2 Grain Pitch",
};

}  // namespace

// enable, level and layer_mix are built from their in-class initializers after the base.
Osc2Params::Osc2Params() : OscillatorParams(OSC2_NAMES) {}

}  // namespace varek
