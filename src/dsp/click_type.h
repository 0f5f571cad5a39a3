#pragma once
// The click generator's transient; the value is the channel parameter's index.

#include <cstdint>

namespace varek {

enum class ClickType : std::uint8_t {
    Off = 0,
    Impulse = 1,
    NoiseBurst = 2,
    FmBurst = 3,
    Digital = 4,
};

}  // namespace varek
