#pragma once
// One channel's parameters for one host block: every value the voice plays
// from, layers A and B already blended by the channel's morph (continuous
// values interpolated, choices taken from the nearer layer). Floats are in
// the parameter's own unit, choices are the index of their list. A voice
// holds the default record until its first block.

#include <cstdint>

#include "params/fx_voice_params.h"
#include "params/noise_voice_params.h"
#include "params/osc_voice_params.h"
#include "params/voice_mod_params.h"

namespace varek {

struct FilterVoiceParams {
    float cutoff = 20000.f;       // Hz
    float res = 0.f;              // 0..1
    float drive = 0.f;            // dB
    std::uint8_t model = 0;       // FilterModel
    std::uint8_t mode = 0;        // FilterMode
    std::uint8_t drive_type = 0;  // DriveType, the channel's choice (not morphed)

    bool operator==(const FilterVoiceParams&) const = default;
};

struct VoiceParams {
    float level = 0.8f;            // dB
    float pan = 0.f;               // -1 left .. 1 right
    float mix = 0.f;               // oscillators 0 .. noise 1
    float osc_layer_mix = 0.5f;    // oscillator layer 1 .. 2
    float noise_layer_mix = 0.5f;  // noise layer 1 .. 2
    float vel_osc = 0.f;
    float vel_noise = 0.f;
    float vel_mod = 0.f;
    // Channel-level values, the same in both layers.
    float trans_attack = 0.f;
    float trans_sustain = 0.f;
    float comp_thresh = 0.f;  // dB
    float comp_ratio = 1.f;
    float click_level = 0.f;
    float click_tune = 3000.f;    // Hz
    float click_duration = 2.f;   // ms
    float feedback_amount = 0.f;  // 0..1
    FilterVoiceParams filter{};
    OscVoiceParams osc{};
    OscVoiceParams osc2{.enable = false};
    LfoVoiceParams lfo1{};
    LfoVoiceParams lfo2{};
    NoiseVoiceParams noise{};
    NoiseVoiceParams noise2{.enable = false};
    FxVoiceParams fx{};
    ModEnvVoiceParams me1{};
    ModEnvVoiceParams me2{};
    std::uint8_t sc_source = 0;     // SidechainSource: 0 none, 1..8 the keying channel
    std::uint8_t choke_group = 0;   // ChokeGroup: 0 none, 1..4 groups A..D
    std::uint8_t click_type = 0;    // ClickType
    std::uint8_t sat_topology = 0;  // SatTopology
    std::uint8_t hat_mode = 0;      // HatMode
    bool osc_ring_mod = false;

    bool operator==(const VoiceParams&) const = default;
};

}  // namespace varek
