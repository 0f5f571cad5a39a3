#pragma once
// The per-block values of one channel's four modulation sources (two LFOs,
// two modulation envelopes), layers A and B already morphed. Each source
// routes itself through 15 slots to lane targets.

#include <array>
#include <cstddef>
#include <cstdint>

namespace varek {

inline constexpr std::size_t VOICE_MOD_SLOTS = 15;

// One route of a source: a LaneParam identifier (0 = no destination, else
// 1..108) and an amount in -1..1.
struct VoiceModSlot {
    std::uint8_t dest = 0;
    float amount = 0.f;
    bool operator==(const VoiceModSlot&) const = default;
};

using VoiceModSlots = std::array<VoiceModSlot, VOICE_MOD_SLOTS>;

struct LfoVoiceParams {
    VoiceModSlots slots{};
    float rate = 1.f;           // Hz, used while sync is off
    std::uint8_t sync_div = 5;  // SyncDivision (quarter note)
    std::uint8_t wave = 0;      // LfoWave
    std::uint8_t polarity = 0;  // LfoPolarity
    bool retrig = true;
    bool sync_enabled = false;
    bool operator==(const LfoVoiceParams&) const = default;
};

struct ModEnvVoiceParams {
    VoiceModSlots slots{};
    float attack = 0.f;      // seconds
    float decay = 10.f;      // seconds
    float sustain = 0.f;     // 0..1
    float release = 10.f;    // seconds
    std::uint8_t curve = 0;  // EnvCurve
    bool retrig = true;
    bool operator==(const ModEnvVoiceParams&) const = default;
};

}  // namespace varek
