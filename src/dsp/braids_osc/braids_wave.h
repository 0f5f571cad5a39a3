#pragma once
// The 27 shapes of the macro oscillator; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class BraidsWave : std::uint8_t {
    CSaw = 0,
    Morph = 1,
    SawSq = 2,
    SinFold = 3,
    Buzz = 4,
    TripleSaw = 5,
    Harmo = 6,
    Fm = 7,
    FeedFm = 8,
    ChaosFm = 9,
    WTable = 10,
    WLine = 11,
    WMap = 12,
    Swarm = 13,
    TripleRing = 14,
    Toy = 15,
    FltNoise = 16,
    TwinPk = 17,
    Particle = 18,
    Grain = 19,
    Vosim = 20,
    Vowel = 21,
    VowelFof = 22,
    ResLp = 23,
    ResBp = 24,
    Lorenz = 25,
    Rossler = 26,
};

inline constexpr int BRAIDS_WAVE_COUNT = 27;

}  // namespace varek
