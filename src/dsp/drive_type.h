#pragma once
// The filter drive's saturation curve (a channel-level choice); the value is
// the channel parameter's index. Any value past Asym behaves as Asym.

#include <cstdint>

namespace varek {

enum class DriveType : std::uint8_t {
    Tanh = 0,
    Fold = 1,
    Asym = 2,
};

}  // namespace varek
