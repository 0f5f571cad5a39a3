#pragma once
// The multi-model filter's response choice; the value is the channel parameter's index.
// The shelf modes run as low- and high-pass, Peaking and Peak run alike.

#include <cstdint>

namespace varek {

enum class FilterMode : std::uint8_t {
    LowPass = 0,
    HighPass = 1,
    BandPass = 2,
    Peaking = 3,
    LowShelf = 4,
    HighShelf = 5,
    Notch = 6,
    AllPass = 7,
    Peak = 8,
};

}  // namespace varek
