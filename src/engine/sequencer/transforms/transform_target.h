#pragma once
// The step field that a lane transform addresses. One byte; the values are
// the lane buttons' order in the pattern editor.

#include <cstdint>

namespace varek {

enum class TransformTarget : std::uint8_t {
    Volume = 0,
    Pan = 1,
    Pitch = 2,
    Probability = 3,
    Gate = 4,
    Micro = 5,
    Mutation = 6,
    Accent = 7,
    Reverse = 8,
    Ratchet = 9,
    Morph = 10,
};

}  // namespace varek
