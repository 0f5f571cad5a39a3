#pragma once
// The per-block values of one noise layer of a channel voice. One record type
// serves both layers; the first layer's `level` and `enable` are fixed at 1
// and on (its share of the mix is VoiceParams::mix).

#include <cstdint>

namespace varek {

struct NoiseVoiceParams {
    float level = 1.f;
    float attack = 0.f;           // ms
    float decay = 20.f;           // ms
    float filter_freq = 10000.f;  // Hz
    float filter_q = 0.707f;
    float metal_tune = 50.f;  // Hz
    float metal_feedback = 0.f;
    float metal_damp = 0.f;
    float sample_pitch = 0.f;     // semitones
    float sample_start = 0.f;     // percent
    float sample_length = 100.f;  // percent
    float wire_mix = 0.f;
    float wire_tune = 800.f;  // Hz
    float wire_tension = 0.5f;
    float wire_damping = 0.3f;
    float noise_color = 50.f;    // 0 dark .. 50 neutral .. 100 bright
    float karplus_freq = 200.f;  // Hz
    float karplus_decay = 0.985f;
    float karplus_damp = 0.3f;
    std::uint8_t filter_model = 0;  // FilterModel
    std::uint8_t filter_mode = 0;   // FilterMode
    std::uint8_t type = 0;          // NoiseType
    std::uint8_t env_mode = 0;      // NoiseEnvMode
    bool enable = true;
    bool stereo = false;
    bool operator==(const NoiseVoiceParams&) const = default;
};

}  // namespace varek
