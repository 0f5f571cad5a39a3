/*
 * Holds the plain values of one channel voice's effect chain and sends, with no ranges, names or
 * host objects. The float fields mirror the effect parameters. The choice fields are single bytes
 * holding the position in their name list. The defaulted operator== compares every member, so two
 * snapshots can be checked for any change.
 */
#pragma once
// The per-block values of a channel voice's effect chain and sends.

#include <cstdint>

namespace varek {

struct FxVoiceParams {
    float distort = 0.f;    // percent
    float bit_crush = 0.f;  // percent
    float bit_crush_mix = 1.f;
    float bit_crush_dither = 0.f;
    float freq_shift = 0.f;  // Hz
    float freq_shift_mix = 0.f;
    float ring_mod_freq = 500.f;  // Hz
    float ring_mod_mix = 0.f;
    float ring_mod_stereo = 0.f;
    float widener_amt = 0.f;
    float wavefold_amt = 0.f;
    float eq_low_freq = 100.f;  // Hz
    float eq_low_gain = 0.f;    // dB
    float eq_mid_freq = 1000.f;
    float eq_mid_gain = 0.f;
    float eq_high_freq = 10000.f;
    float eq_high_gain = 0.f;
    float delay_send = 0.f;
    float delay_time = 200.f;  // ms
    float delay_feedback = 0.3f;
    float reverb_send = 0.f;
    float reverb_size = 50.f;
    float reverb_decay = 50.f;
    float reverb_damp = 30.f;
    float reverb_pinch = 0.f;
    float reverb_squeeze = 30.f;
    float phaser_rate = 1.f;  // Hz
    float phaser_depth = 0.5f;
    float phaser_feedback = 0.5f;
    float phaser_mix = 0.f;
    float chorus_rate = 1.f;  // Hz
    float chorus_depth = 0.5f;
    float chorus_mix = 0.f;
    float spectral_send = 0.f;
    float spectral_gate = 0.f;
    float spectral_tilt = 0.f;
    float spectral_morph = 0.f;
    float spectral_smooth = 20.f;    // ms
    // An index into DISTORT_ALGO_NAMES; 0 is "ArcTan". It must stay below that list's size of 8.
    std::uint8_t distort_algo = 0;   // DistortAlgo
    // An index into RING_WAVE_NAMES; 0 is "Sine".
    std::uint8_t ring_mod_wave = 0;  // RingWave
    bool reverb_freeze = false;
    std::uint8_t reverb_mode = 0;  // ReverbMode: 0 TinCan, 1 Hall
    bool chorus_bass_mode = false;
    bool spectral_freeze = false;
    // Floats are compared exactly, so the smallest change in any value makes two snapshots
    // unequal.
    bool operator==(const FxVoiceParams&) const = default;
};

}  // namespace varek
