#pragma once

#include <cstdint>

#include "engine/sequencer/transforms/transform_target.h"
#include "models/channel_pattern.h"

namespace varek {

// A whole-loop rework of one lane. One byte.
enum class LaneOperation : std::uint8_t {
    DoubleSpeed = 0,  // every second value, played twice over the loop
    HalfSpeed = 1,    // the first half of the values, each held for two steps
    Reverse = 2,      // the values back to front
    Invert = 3,       // each value mirrored about the middle of its range
    Reset = 4,        // every value back to its neutral setting
};

// GUI thread, under the pattern set's lock. Reworks the target's lane over
// the loop and writes every step of it back (an absent gate reads as 0 %, so
// after any operation each step of a gate lane holds a gate). Reset gives
// volume and probability 1, pan and pitch their centre, and everything else
// 0: no gate, micro offset, mutation, accent or reverse, one ratchet, a
// present morph of 0. An empty loop, or an operation or target outside the
// lists, changes nothing.
void apply_lane_operation(ChannelPattern& pattern, TransformTarget target, LaneOperation operation);

}  // namespace varek
