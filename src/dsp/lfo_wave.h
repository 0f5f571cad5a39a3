#pragma once
// The LFO's waveform; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class LfoWave : std::uint8_t {
    Sine = 0,
    Triangle = 1,
    Saw = 2,
    Square = 3,
    Random = 4,
};

}  // namespace varek
