/*
 * Adds a signed amount to one field on a run of a pattern's steps. offset_lane_range checks the
 * operation, cuts the range at the loop length and negates the amount for Decrease. offset_step
 * then scales the amount by the field's lane range and clamps the result. It edits the fields
 * directly rather than going through the 0..1 lane value.
 */
#include "engine/sequencer/transforms/offset_lane_range.h"

#include <algorithm>

#include "engine/sequencer/loop_length.h"

namespace varek {

namespace {

// Only the sign of d matters for accent, reverse and ratchet, and d = 0 counts as a lowering. So
// an amount of 0 clears accent and reverse and takes one ratchet off.
void offset_step(Step& step, TransformTarget target, float d) {
    switch (target) {
        case TransformTarget::Volume:
            step.volume = std::clamp(step.volume + d, 0.0f, 1.0f);
            break;
        case TransformTarget::Probability:
            step.probability = std::clamp(step.probability + d, 0.0f, 1.0f);
            break;
        case TransformTarget::Mutation:
            step.mutation = std::clamp(step.mutation + d, 0.0f, 1.0f);
            break;
        case TransformTarget::Pan:
            step.pan = std::clamp(step.pan + 2.0f * d, -1.0f, 1.0f);
            break;
        case TransformTarget::Pitch:
            step.pitch_offset = std::clamp(step.pitch_offset + 48.0f * d, -24.0f, 24.0f);
            break;
        case TransformTarget::Gate:
            step.gate = std::clamp(step.gate.value_or(50.0f) + 100.0f * d, 0.0f, 100.0f);
            break;
        case TransformTarget::Micro:
            step.micro_offset = std::clamp(step.micro_offset + 100.0f * d, 0.0f, 100.0f);
            break;
        case TransformTarget::Accent:
            step.accent = d > 0.0f;
            break;
        case TransformTarget::Reverse:
            step.reverse = d > 0.0f;
            break;
        case TransformTarget::Ratchet: {
            const int count = step.ratchet_count + (d > 0.0f ? 1 : -1);
            // The sum is formed as an int and clamped, so from 4 a raise stays at 4 and from 1 a
            // lowering stays at 1.
            step.ratchet_count = static_cast<std::uint8_t>(std::clamp(count, 1, 4));
            break;
        }
        case TransformTarget::Morph:
            step.morph = std::clamp(step.morph.value_or(0.0f) + d, 0.0f, 1.0f);
            break;
    }
}

}  // namespace

void offset_lane_range(ChannelPattern& pattern, TransformTarget target, LaneStepOp operation, float amount,
                       std::size_t first, std::size_t end) {
    if (operation != LaneStepOp::Increase && operation != LaneStepOp::Decrease) return;
    end = std::min(end, loop_length(pattern));
    const float d = operation == LaneStepOp::Increase ? amount : -amount;
    // first is not clamped, so when it is at or past the cut end the loop runs zero times.
    for (std::size_t i = first; i < end; ++i) offset_step(pattern.steps[i], target, d);
}

}  // namespace varek
