/*
 * Builds the controls shared by both oscillators from a table of display names. Each control gets
 * one default and one range that are the same for every oscillator.
 */
#include "params/oscillator_params.h"

namespace varek {

// Members are built in declaration order, which this list follows. The defaults select the
// waveform engine with a sine at 55 Hz. pitch_mod_amt sits at 0 in its symmetric -48..48 range,
// and sync starts at its minimum of 1. cluster_count takes plain integers instead of a FloatRange,
// and enum defaults are stored as their enum value cast to int.
OscillatorParams::OscillatorParams(const OscillatorNames& n)
    : wave(n.wave, OSC_WAVE_NAMES, int(OscWave::Sine)),
      freq(n.freq, 55.f, FloatRange::skewed(10.f, 15000.f, 0.25f)),
      attack(n.attack, 1.f, FloatRange::skewed(0.01f, 500.f, 0.25f)),
      decay(n.decay, 100.f, FloatRange::skewed(5.f, 10000.f, 0.3f)),
      pwm(n.pwm, 0.5f, FloatRange::linear(0.01f, 0.99f)),
      sync(n.sync, 1.f, FloatRange::skewed(1.f, 16.f, 0.5f)),
      synthesis_type(n.synthesis_type, SYNTH_TYPE_NAMES, int(SynthType::Wave)),
      fm_ratio(n.fm_ratio, 1.f, FloatRange::linear(0.1f, 10.f)),
      fm_amount(n.fm_amount, 0.f, FloatRange::linear(0.f, 100.f)),
      pitch_mod_mode(n.pitch_mod_mode, PITCH_MOD_MODE_NAMES, int(PitchModMode::Decay)),
      pitch_mod_amt(n.pitch_mod_amt, 0.f, FloatRange::linear(-48.f, 48.f)),
      pitch_mod_rate(n.pitch_mod_rate, 20.f, FloatRange::skewed(0.1f, 100.f, 0.5f)),
      cluster_count(n.cluster_count, 6, 2, 6),
      cluster_spread(n.cluster_spread, 0.f, FloatRange::linear(0.f, 1.f)),
      cluster_ratios(n.cluster_ratios, CLUSTER_SET_NAMES, int(ClusterSet::Classic808)),
      cluster_wave(n.cluster_wave, CLUSTER_WAVE_NAMES, int(ClusterWave::Sine)),
      pitch_curve(n.pitch_curve, 0.5f, FloatRange::linear(0.f, 1.f)),
      pitch_hold(n.pitch_hold, 0.f, FloatRange::linear(0.f, 50.f)),
      fm_decay(n.fm_decay, 100.f, FloatRange::skewed(1.f, 500.f, 0.35f)),
      sub_bypass(n.sub_bypass, false),
      braids_wave(n.braids_wave, BRAIDS_WAVE_NAMES, int(BraidsWave::CSaw)),
      timbre(n.timbre, 0.5f, FloatRange::linear(0.f, 1.f)),
      color(n.color, 0.5f, FloatRange::linear(0.f, 1.f)),
      gran_grain_size(n.gran_grain_size, 50.f, FloatRange::skewed(1.f, 500.f, 0.4f)),
      gran_scatter(n.gran_scatter, 0.f, FloatRange::linear(0.f, 1.f)),
      gran_density(n.gran_density, 8.f, FloatRange::skewed(0.5f, 200.f, 0.4f)),
      gran_pitch(n.gran_pitch, 1.f, FloatRange::linear(0.25f, 4.f)) {}

}  // namespace varek
