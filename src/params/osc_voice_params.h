#pragma once
// The per-block values of one oscillator layer of a channel voice. One record
// type serves both layers; the first layer's `level` and `enable` are fixed
// at 1 and on, the second has no sub oscillator (`sub_level` 0).

#include <cstdint>

namespace varek {

struct OscVoiceParams {
    float level = 1.f;
    float freq = 55.f;   // Hz
    float attack = 0.f;  // ms
    float decay = 30.f;  // ms
    float pwm = 0.5f;
    float sync = 1.f;
    float sub_level = 0.f;
    float fm_amount = 0.f;  // 0..100
    float fm_ratio = 1.f;
    float pitch_mod_amt = 0.f;   // -48..48, a percentage of 96 semitones
    float pitch_mod_rate = 0.f;  // 0..100
    float cluster_spread = 0.f;
    float pitch_curve = 0.5f;
    float pitch_hold = 0.f;
    float fm_decay = 100.f;  // ms
    float timbre = 0.5f;
    float color = 0.5f;
    float gran_grain_size = 50.f;  // ms
    float gran_scatter = 0.f;
    float gran_density = 8.f;  // grains per second
    float gran_pitch = 1.f;
    std::uint8_t cluster_count = 6;
    std::uint8_t braids_wave = 0;     // BraidsWave
    std::uint8_t synthesis_type = 0;  // SynthType
    std::uint8_t wave = 0;            // OscWave
    std::uint8_t pitch_mod_mode = 0;  // PitchModMode
    std::uint8_t cluster_ratios = 0;  // ClusterSet
    bool enable = true;
    std::uint8_t cluster_wave = 0;  // ClusterWave
    bool sub_bypass = false;
    bool operator==(const OscVoiceParams&) const = default;
};

}  // namespace varek
