#pragma once

#include <cstddef>

#include "engine/sequencer/transforms/lane_step_op.h"
#include "engine/sequencer/transforms/transform_target.h"
#include "models/channel_pattern.h"

namespace varek {

// GUI thread, under the pattern set's lock (the lane's + and - buttons pass
// 0.1). Raises (Increase) or lowers (Decrease) the target's field on the
// steps [first, end) of the loop by `amount` of its lane range, limited to
// the range: 0.1 is 0.1 of volume, 0.2 of pan, 4.8 semitones, 10 % of gate or
// micro offset. Accent and reverse are set by a raise and cleared by a
// lowering, ratchets go up or down by one within 1..4; an absent gate counts
// as 50 % and an absent morph as 0, and both are present afterwards. The
// range is cut at the loop's end; an empty range, or an operation other than
// the two offsets, changes nothing.
void offset_lane_range(ChannelPattern& pattern, TransformTarget target, LaneStepOp operation, float amount,
                       std::size_t first, std::size_t end);

}  // namespace varek
