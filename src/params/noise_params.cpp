/*
 * Supplies the first noise source's display names to the shared NoiseSourceParams base. Some of
 * these labels have no "N." prefix, such as "Metal Tune" and "KS Freq".
 */
#include "params/noise_params.h"

namespace varek {

namespace {

// These names are fixed at compile time and passed by value to the base.
constexpr NoiseSourceNames NAMES = {
    .type = "Noise Type",
    .attack = "Noise Atk",
    .decay = "Noise Dcy",
    .filter_freq = "N.Flt Freq",
    .filter_q = "N.Flt Q",
    .filter_mode = "N.Flt Mode",
    .filter_model = "N.Flt Model",
    .env_mode = "N.Env Mode",
    .stereo = "N.Stereo",
    .metal_tune = "Metal Tune",
    .metal_feedback = "Metal FB",
    .metal_damp = "Metal Damp",
    .sample_pitch = "Smp Pitch",
    .sample_start = "Smp Start",
    .sample_length = "Smp Len",
    .wire_mix = "Wire Mix",
    .wire_tune = "Wire Tune",
    .wire_tension = "Wire Tens",
    .wire_damping = "Wire Damp",
    .noise_color = "N.Color",
    .karplus_freq = "KS Freq",
    .karplus_decay = "KS Decay",
    .karplus_damp = "KS Damp",
};

}  // namespace

// The base takes these names before the level field is initialised.
NoiseParams::NoiseParams() : NoiseSourceParams(NAMES) {}

}  // namespace varek
