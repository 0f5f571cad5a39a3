#pragma once
// The basic oscillator's waveform; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class OscWave : std::uint8_t {
    Sine = 0,
    Triangle = 1,
    Square = 2,
    Sawtooth = 3,
    Noise = 4,
};

}  // namespace varek
