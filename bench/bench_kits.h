/*
 * Builds voice parameter sets for three drum channels. Each starts from a default VoiceParams and
 * overrides only the fields that shape its sound. A separate helper turns on the effect stages of
 * an existing set in place.
 */
#pragma once
// Channel records of a typical kit, shared by the voice and engine benchmarks.

#include "params/voice_params.h"

namespace varek::bench {

inline VoiceParams kick() {
    VoiceParams p;
    p.level = -3.f;
    p.osc.freq = 50.f;
    p.osc.decay = 400.f;
    p.osc.pitch_mod_amt = 30.f;
    p.osc.pitch_mod_rate = 60.f;
    p.noise.decay = 10.f;
    p.click_type = 1;
    p.click_level = 0.5f;
    return p;
}

inline VoiceParams hat() {
    VoiceParams p;
    p.level = -6.f;
    p.mix = 0.7f;
    p.osc.synthesis_type = 3;
    p.osc.freq = 540.f;
    p.osc.decay = 60.f;
    p.noise.decay = 80.f;
    p.noise.filter_mode = 1;  // high-pass
    p.noise.filter_freq = 7000.f;
    p.hat_mode = 1;
    p.filter.mode = 1;
    p.filter.cutoff = 5000.f;
    return p;
}

inline VoiceParams snare() {
    VoiceParams p;
    p.level = -4.f;
    p.mix = 0.6f;
    p.osc.freq = 185.f;
    p.osc.decay = 150.f;
    p.osc.pitch_mod_amt = 8.f;
    p.osc.pitch_mod_rate = 70.f;
    p.noise.decay = 220.f;
    p.noise.filter_mode = 2;  // band-pass
    p.noise.filter_freq = 3500.f;
    p.noise.wire_mix = 0.4f;
    p.click_type = 2;
    p.click_level = 0.4f;
    return p;
}

// Every stage of the effect chain running on `p`.
inline void every_effect_on(VoiceParams& p) {
    // Only effect, transient and compressor fields are set here. The oscillator, noise and filter
    // fields are left as the caller made them, so it can be applied after kick(), hat() or
    // snare().
    p.trans_attack = 0.5f;
    p.fx.ring_mod_mix = 0.3f;
    p.fx.freq_shift = 50.f;
    p.fx.freq_shift_mix = 0.3f;
    p.fx.bit_crush = 30.f;
    p.fx.bit_crush_mix = 0.5f;
    p.fx.distort = 40.f;
    p.fx.wavefold_amt = 0.3f;
    p.fx.eq_low_gain = 3.f;
    p.fx.eq_mid_gain = -2.f;
    p.fx.phaser_mix = 0.4f;
    p.fx.chorus_mix = 0.4f;
    p.fx.widener_amt = 0.5f;
    p.comp_ratio = 4.f;
    p.comp_thresh = -20.f;
    p.fx.delay_send = 0.3f;
    p.fx.reverb_send = 0.3f;
    p.fx.spectral_send = 0.3f;
}

}  // namespace varek::bench
