#pragma once
// The three dials of the lane transform row reshape a whole value lane while
// dragged: Ofs shifts every value, Cmp pushes values towards the top (a > 0)
// or the bottom (a < 0), Rnd adds noise scaled by the amount. Each frame of a
// drag rewrites the lane from the copy taken when the drag began, so the
// result depends only on the dial's current amount.
//
// Threads: GUI thread, under the pattern set's lock.

#include <cstdint>
#include <span>

#include "engine/sequencer/transforms/transform_target.h"
#include "models/channel_pattern.h"

namespace varek {

enum class LaneDragTool : std::uint8_t { Offset, Compress, Randomize };

// Any thread. The new lane value of a value `n` at amount `a` (-1..1);
// `noise` (in [-1, 1)) is used by Randomize only. Held to 0..1.
float lane_drag_value(LaneDragTool tool, float n, float amount, float noise);

// Writes the target field of steps 0 .. length - 1 of `pattern` from the same
// steps of `snapshot`, every other field left alone. Steps at or past the
// length, or past the 64 held, are never touched. `noise` holds one value per
// step (missing ones count 0).
void apply_lane_drag(ChannelPattern& pattern, const ChannelPattern& snapshot, TransformTarget target,
                     LaneDragTool tool, float amount, std::span<const float> noise);

// Any thread. The dial's amount after a vertical pointer move of `dy`
// points (down positive): 100 points up from 0 give 1.
float drag_amount_after(float amount, float dy);

}  // namespace varek
