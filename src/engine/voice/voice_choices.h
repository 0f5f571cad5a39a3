#pragma once
// The channel choices the voice acts on, by the index their parameter
// stores. The lists mirror the channel parameters' choice lists; VoiceParams
// carries the indices as bytes and the voice reads them through these names.

#include <cstdint>

namespace varek::voice {

enum class SynthType : std::uint8_t { Wave = 0, Fm = 1, Ring = 2, Cluster = 3, Braids = 4, Granular = 5 };
enum class PitchModMode : std::uint8_t { Decay = 0, Sine = 1, Random = 2 };
enum class HatMode : std::uint8_t { Normal = 0, Closed = 1, Open = 2, Pedal = 3 };
enum class SatTopology : std::uint8_t { PreFilter = 0, PostFilter = 1, DualStage = 2, Parallel = 3 };
enum class NoiseEnvMode : std::uint8_t { Exp = 0, Linear = 1, Mod = 2 };
enum class ReverbMode : std::uint8_t { TinCan = 0, Hall = 1 };
enum class EnvCurve : std::uint8_t { Exp = 0, Linear = 1, Log = 2 };

// Decay scale of a note by hat mode: a closed hat is short, an open one long.
inline constexpr float HAT_MODE_FACTORS[] = {1.0f, 0.08f, 5.0f, 0.02f};

// Any thread. Factor for a stored hat mode; an index past the list plays as Normal.
constexpr float hat_mode_factor(std::uint8_t hat_mode) {
    return hat_mode < 4 ? HAT_MODE_FACTORS[hat_mode] : 1.f;
}

// Any thread. A stored choice as its enumeration; an index past the list's
// `count` entries counts as the first entry.
template <class E>
constexpr E choice(std::uint8_t index, std::uint8_t count) {
    return static_cast<E>(index < count ? index : 0);
}

}  // namespace varek::voice
