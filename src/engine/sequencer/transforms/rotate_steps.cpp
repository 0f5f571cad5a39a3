/*
 * Rotates one field's values by one place within a step range. It reads each step as a lane value
 * into a copy, rotates the copy and writes every value back through write_lane_value.
 */
#include "engine/sequencer/transforms/rotate_steps.h"

#include <algorithm>
#include <vector>

#include "engine/sequencer/loop_length.h"
#include "engine/sequencer/transforms/lane_value.h"

namespace varek {

void rotate_steps(ChannelPattern& pattern, TransformTarget target, LaneStepOp operation, std::size_t first,
                  std::size_t end) {
    if (operation != LaneStepOp::ShiftLeft && operation != LaneStepOp::ShiftRight) return;
    end = std::min(end, loop_length(pattern));
    // Clamping first to end keeps the unsigned end - first from wrapping around.
    first = std::min(first, end);
    if (end - first < 2) return;

    std::vector<float> values;
    values.reserve(end - first);
    for (std::size_t i = first; i < end; ++i)
        values.push_back(read_lane_value(pattern.steps[i], target, 0.5f));
    if (operation == LaneStepOp::ShiftLeft) {
        std::rotate(values.begin(), values.begin() + 1, values.end());
    } else {
        // Rotating the reversed view moves the last value to the front, so a, b, c becomes c, a,
        // b.
        std::rotate(values.rbegin(), values.rbegin() + 1, values.rend());
    }
    for (std::size_t i = first; i < end; ++i) write_lane_value(pattern.steps[i], target, values[i - first]);
}

}  // namespace varek
