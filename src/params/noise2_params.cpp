/*
 * Supplies the second noise source's display names to the shared NoiseSourceParams base. The base
 * builds the same parameter set as the first source, under labels that differ from it, such as
 * "N2.Flt Freq" instead of "N.Flt Freq".
 */
#include "params/noise2_params.h"

namespace varek {

namespace {

// Each designated member names one shared noise-source parameter.
constexpr NoiseSourceNames NOISE2_NAMES = {
    .type = "Noise2 Type",
    .attack = "Noise2 Atk",
    .decay = "Noise2 Dcy",
    .filter_freq = "N2.Flt Freq",
    .filter_q = "N2.Flt Q",
    .filter_mode = "N2.Flt Mode",
    .filter_model = "N2.Flt Model",
    .env_mode = "N2.Env Mode",
    .stereo = "N2.Stereo",
    .metal_tune = "N2.Metal Tune",
    .metal_feedback = "N2.Metal FB",
    .metal_damp = "N2.Metal Damp",
    .sample_pitch = "N2.Smp Pitch",
    .sample_start = "N2.Smp Start",
    .sample_length = "N2.Smp Len",
    .wire_mix = "N2.Wire Mix",
    .wire_tune = "N2.Wire Tune",
    .wire_tension = "N2.Wire Tens",
    .wire_damping = "N2.Wire Damp",
    .noise_color = "N2.Color",
    .karplus_freq = "N2.KS Freq",
    .karplus_decay = "N2.KS Decay",
    .karplus_damp = "N2.KS Damp",
};

}  // namespace

// The base is built from these names before Noise2Params's own fields are initialised.
Noise2Params::Noise2Params() : NoiseSourceParams(NOISE2_NAMES) {}

}  // namespace varek
