/*
 * Copies one lane of every step in the loop into a buffer, builds the reworked values in a second
 * buffer, then writes them all back. Every output is worked out from the untouched input, even
 * when operations like Reverse move values between steps.
 */
#include "engine/sequencer/transforms/lane_operation.h"

#include <algorithm>
#include <vector>

#include "engine/sequencer/loop_length.h"
#include "engine/sequencer/transforms/lane_value.h"

namespace varek {

namespace {

float neutral_value(TransformTarget target) {
    switch (target) {
        case TransformTarget::Volume:
        case TransformTarget::Probability:
            return 1.0f;
        case TransformTarget::Pan:
        case TransformTarget::Pitch:
            return 0.5f;
        default:
            return 0.0f;
    }
}

}  // namespace

void apply_lane_operation(ChannelPattern& pattern, TransformTarget target, LaneOperation operation) {
    const std::size_t n = loop_length(pattern);
    if (n == 0) return;
    // These buffers allocate, so this runs only off the audio thread.
    std::vector<float> values(n);
    // An absent value reads as 0.
    for (std::size_t i = 0; i < n; ++i) values[i] = read_lane_value(pattern.steps[i], target, 0.0f);

    std::vector<float> result(n);
    switch (operation) {
        case LaneOperation::DoubleSpeed:
            // For n = 8, steps 0..3 take values 0, 2, 4, 6 and steps 4..7 repeat them.
            for (std::size_t i = 0; i < n; ++i) result[i] = values[(2 * i) % n];
            break;
        case LaneOperation::HalfSpeed:
            // For n = 8, the result is values 0,0,1,1,2,2,3,3; an odd n of 5 gives 0,0,1,1,2.
            for (std::size_t i = 0; i < n; ++i) result[i] = values[i / 2];
            break;
        case LaneOperation::Reverse:
            std::reverse_copy(values.begin(), values.end(), result.begin());
            break;
        case LaneOperation::Invert:
            // A value of 0.2 becomes 0.8.
            for (std::size_t i = 0; i < n; ++i) result[i] = 1.0f - values[i];
            break;
        case LaneOperation::Reset:
            std::fill(result.begin(), result.end(), neutral_value(target));
            break;
        default:
            // An unknown operation returns before any write.
            return;
    }
    for (std::size_t i = 0; i < n; ++i) write_lane_value(pattern.steps[i], target, result[i]);
}

}  // namespace varek
