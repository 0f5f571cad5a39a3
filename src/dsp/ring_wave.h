#pragma once
// The ring modulator's carrier shape; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class RingWave : std::uint8_t {
    Sine = 0,
    Triangle = 1,
    Square = 2,
    Saw = 3,
    Pulse = 4,
};

}  // namespace varek
