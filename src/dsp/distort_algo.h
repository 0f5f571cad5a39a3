#pragma once
// The distortion's curve choice; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class DistortAlgo : std::uint8_t {
    ArcTan = 0,
    Tape = 1,
    Tube = 2,
    Fuzz = 3,
    Rectify = 4,
    HalfRect = 5,
    Diode = 6,
    FoldBack = 7,
};

}  // namespace varek
