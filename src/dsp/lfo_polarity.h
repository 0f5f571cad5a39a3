#pragma once
// How the LFO maps its -1..1 wave: as is, onto 0..1, or onto -1..0; the value
// is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class LfoPolarity : std::uint8_t {
    Bipolar = 0,
    UniPlus = 1,
    UniMinus = 2,
};

}  // namespace varek
