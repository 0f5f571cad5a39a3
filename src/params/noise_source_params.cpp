/*
 * Builds the parameters that one noise source of a layer holds. Every display name comes from the
 * table the caller passes, and every default and range comes from fixed values, so two sources
 * built from different tables differ in names alone.
 */
#include "params/noise_source_params.h"

namespace varek {

// The initializers follow the declaration order, which is the order members are built in. Enum
// defaults are stored as the enum value cast to int. sample_start 0 and sample_length 100 select
// the whole sample, and wire_mix and metal_feedback start at their range minimum of 0.
NoiseSourceParams::NoiseSourceParams(const NoiseSourceNames& n)
    : type(n.type, NOISE_TYPE_NAMES, int(NoiseType::White)),
      attack(n.attack, 1.f, FloatRange::skewed(0.01f, 500.f, 0.25f)),
      decay(n.decay, 50.f, FloatRange::skewed(5.f, 10000.f, 0.3f)),
      filter_freq(n.filter_freq, 20000.f, FloatRange::skewed(20.f, 20000.f, 0.25f)),
      filter_q(n.filter_q, 0.707f, FloatRange::skewed(0.5f, 30.f, 0.4f)),
      filter_mode(n.filter_mode, FILTER_MODE_NAMES, int(FilterMode::LowPass)),
      filter_model(n.filter_model, FILTER_MODEL_NAMES, int(FilterModel::Standard)),
      env_mode(n.env_mode, NOISE_ENV_MODE_NAMES, int(NoiseEnvMode::Exp)),
      stereo(n.stereo, false),
      metal_tune(n.metal_tune, 2000.f, FloatRange::skewed(100.f, 16000.f, 0.35f)),
      metal_feedback(n.metal_feedback, 0.f, FloatRange::linear(0.f, 0.99f)),
      metal_damp(n.metal_damp, 0.f, FloatRange::linear(0.f, 1.f)),
      sample_pitch(n.sample_pitch, 0.f, FloatRange::linear(-24.f, 24.f)),
      sample_start(n.sample_start, 0.f, FloatRange::linear(0.f, 100.f)),
      sample_length(n.sample_length, 100.f, FloatRange::linear(0.f, 100.f)),
      wire_mix(n.wire_mix, 0.f, FloatRange::linear(0.f, 1.f)),
      wire_tune(n.wire_tune, 800.f, FloatRange::skewed(50.f, 5000.f, 0.4f)),
      wire_tension(n.wire_tension, 0.5f, FloatRange::linear(0.f, 0.98f)),
      wire_damping(n.wire_damping, 0.3f, FloatRange::linear(0.f, 0.99f)),
      noise_color(n.noise_color, 50.f, FloatRange::linear(0.f, 100.f)),
      karplus_freq(n.karplus_freq, 200.f, FloatRange::skewed(20.f, 2000.f, 0.35f)),
      karplus_decay(n.karplus_decay, 0.985f, FloatRange::linear(0.8f, 0.9999f)),
      karplus_damp(n.karplus_damp, 0.3f, FloatRange::linear(0.f, 1.f)) {}

}  // namespace varek
