/*
 * Converts a step field to and from a lane value on a shared 0..1 scale. read_lane_value maps each
 * target's range linearly onto 0..1, and write_lane_value applies the inverse and clamps.
 * Transforms that move values between steps read with one and write with the other, so an in-range
 * value comes back unchanged apart from float rounding, while an absent morph comes back present.
 */
#include "engine/sequencer/transforms/lane_value.h"

#include <algorithm>
#include <cmath>

namespace varek {

namespace {

float unit_clamp(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Inverse of the read scale, 3v + 1 rounded: 0.5 gives 2.5, which rounds to 3, and 0.4 gives 2.2,
// which rounds to 2. Values above 1 cap at 4 and values at or below 0 give 1.
std::uint8_t ratchet_from_lane(float v) {
    // Round half away from zero, saturating into a byte (NaN gives 0).
    const float n = std::round(3.0f * v + 1.0f);
    // Capping at 255 before the cast keeps the float-to-int conversion in range for huge inputs.
    const int whole = n > 0.0f ? static_cast<int>(std::min(n, 255.0f)) : 0;
    // A result of 0 still maps to the minimum of one ratchet.
    return static_cast<std::uint8_t>(whole == 0 ? 1 : std::min(whole, 4));
}

}  // namespace

float read_lane_value(const Step& step, TransformTarget target, float absent_gate) {
    switch (target) {
        case TransformTarget::Volume:
            return step.volume;
        case TransformTarget::Pan:
            // Pan -1 reads 0, pan 0 reads 0.5 and pan 1 reads 1.
            return (step.pan + 1.0f) / 2.0f;
        case TransformTarget::Pitch:
            // Pitch 12 semitones reads (12 + 24) / 48 = 0.75.
            return (step.pitch_offset + 24.0f) / 48.0f;
        case TransformTarget::Probability:
            return step.probability;
        case TransformTarget::Gate:
            // A gate of 25 % reads 0.25. The caller picks what an absent gate counts as, and
            // rotate_steps passes 0.5.
            return step.gate ? *step.gate / 100.0f : absent_gate;
        case TransformTarget::Micro:
            return step.micro_offset / 100.0f;
        case TransformTarget::Mutation:
            return step.mutation;
        case TransformTarget::Accent:
            return step.accent ? 1.0f : 0.0f;
        case TransformTarget::Reverse:
            return step.reverse ? 1.0f : 0.0f;
        case TransformTarget::Ratchet:
            // Ratchets 1, 2, 3 and 4 read 0, 1/3, 2/3 and 1.
            return (static_cast<float>(step.ratchet_count) - 1.0f) / 3.0f;
        case TransformTarget::Morph:
            return step.morph.value_or(0.0f);
    }
    return 0.0f;
}

void write_lane_value(Step& step, TransformTarget target, float v) {
    switch (target) {
        case TransformTarget::Volume:
            step.volume = unit_clamp(v);
            break;
        case TransformTarget::Pan:
            step.pan = std::clamp(2.0f * v - 1.0f, -1.0f, 1.0f);
            break;
        case TransformTarget::Pitch:
            step.pitch_offset = std::clamp(48.0f * v - 24.0f, -24.0f, 24.0f);
            break;
        case TransformTarget::Probability:
            step.probability = unit_clamp(v);
            break;
        case TransformTarget::Gate:
            step.gate = 100.0f * unit_clamp(v);
            break;
        case TransformTarget::Micro:
            step.micro_offset = 100.0f * unit_clamp(v);
            break;
        case TransformTarget::Mutation:
            step.mutation = unit_clamp(v);
            break;
        case TransformTarget::Accent:
            // The test is strictly above 0.5, so a lane value of exactly 0.5 clears the flag.
            step.accent = v > 0.5f;
            break;
        case TransformTarget::Reverse:
            step.reverse = v > 0.5f;
            break;
        case TransformTarget::Ratchet:
            step.ratchet_count = ratchet_from_lane(v);
            break;
        case TransformTarget::Morph:
            step.morph = unit_clamp(v);
            break;
    }
}

}  // namespace varek
