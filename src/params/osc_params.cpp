/*
 * Gives the first oscillator its display names, mostly written out in full, and builds the shared
 * oscillator controls from them.
 */
#include "params/osc_params.h"

namespace varek {

namespace {

// Listed in OscillatorNames field order, as designated initializers require. Being a
// namespace-scope constant gives the table the static storage the base constructor asks for.
constexpr OscillatorNames OSC_NAMES = {
    .wave = "Wave",
    .freq = "Freq",
    .attack = "Attack",
    .decay = "Decay",
    .pwm = "PWM",
    .sync = "Sync",
    .synthesis_type = "Synth Type",
    .fm_ratio = "FM Ratio",
    .fm_amount = "FM Amount",
    .pitch_mod_mode = "Pitch Mod Mode",
    .pitch_mod_amt = "Pitch Mod Amt",
    .pitch_mod_rate = "Pitch Mod Rate",
    .cluster_count = "Cluster Cnt",
    .cluster_spread = "Cluster Spr",
    .cluster_ratios = "Cluster Set",
    .cluster_wave = "Cluster Wave",
    .pitch_curve = "Pitch Curve",
    .pitch_hold = "Pitch Hold",
    .fm_decay = "FM Decay",
    .sub_bypass = "Sub Bypass",
    .braids_wave = "Braids Wave",
    .timbre = "Timbre",
    .color = "Color",
    .gran_grain_size = "Grain Size",
    .gran_scatter = "Grain Scatter",
    .gran_density = "Grain Density",
    .gran_pitch = "Grain Pitch",
};

}  // namespace

// sub_level is built from its in-class initializer after the base.
OscParams::OscParams() : OscillatorParams(OSC_NAMES) {}

}  // namespace varek
