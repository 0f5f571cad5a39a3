#pragma once
// The operations on a selected step range of one lane. One byte.

#include <cstdint>

namespace varek {

enum class LaneStepOp : std::uint8_t {
    ShiftLeft = 0,   // rotate_steps: each step takes the next step's value
    ShiftRight = 1,  // rotate_steps: each step takes the previous step's value
    Increase = 2,    // offset_lane_range: raise by the amount
    Decrease = 3,    // offset_lane_range: lower by the amount
};

}  // namespace varek
