#pragma once

#include <cstddef>

#include "engine/sequencer/transforms/lane_step_op.h"
#include "engine/sequencer/transforms/transform_target.h"
#include "models/channel_pattern.h"

namespace varek {

// GUI thread, under the pattern set's lock. Rotates the target's values by
// one step inside the steps [first, end) of the loop: ShiftLeft moves each
// value one step earlier and the first to the end, ShiftRight the other way.
// An absent gate reads as 50 %, so every step of the range then holds a gate.
// The range is cut at the loop's end; fewer than two steps in it, or an
// operation other than the two shifts, change nothing.
void rotate_steps(ChannelPattern& pattern, TransformTarget target, LaneStepOp operation, std::size_t first,
                  std::size_t end);

}  // namespace varek
