#pragma once
// One drum channel's part of a pattern.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/auto_rand_lane_config.h"
#include "models/lane_param.h"
#include "models/step.h"
#include "models/step_rate.h"

namespace varek {

// Steps a channel pattern holds; readers accept any count.
inline constexpr std::size_t CHANNEL_PATTERN_STEPS = 64;
inline constexpr std::uint64_t DEFAULT_CHANNEL_PATTERN_LENGTH = 16;

// One slice of the channel's sample, in percent of the sample's length.
struct SliceBoundary {
    float start = 0.0f;
    float end = 0.0f;
    bool operator==(const SliceBoundary&) const = default;
};

// Nothing here is checked against the usual sizes: every user indexes steps
// and lane values only below both `length` and the count actually held.
struct ChannelPattern {
    std::vector<Step> steps = std::vector<Step>(CHANNEL_PATTERN_STEPS);
    // Steps in one loop of the channel; 0 silences it.
    std::uint64_t length = DEFAULT_CHANNEL_PATTERN_LENGTH;
    StepRate step_rate = StepRate::s16;
    // Parameter locks: per target one value per step on the normalised 0..1 scale.
    LaneParamMap<std::vector<float>> param_lanes;
    // Per target one randomise flag per step.
    LaneParamMap<std::vector<bool>> param_lanes_rnd;
    // One per built-in step lane (see AUTO_RAND_LANE_COUNT for the order).
    std::array<AutoRandLaneConfig, AUTO_RAND_LANE_COUNT> auto_rand_lanes{};
    LaneParamMap<AutoRandLaneConfig> param_lane_auto_rand;
    AutoRandLaneConfig slice_auto_rand;
    std::vector<SliceBoundary> slice_boundaries;

    bool operator==(const ChannelPattern&) const = default;
};

}  // namespace varek
