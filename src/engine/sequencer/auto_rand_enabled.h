#pragma once
// Which parts of a channel pattern re-randomize at loop ends: the engine's
// pattern sync keeps what it randomizes while the transport plays, and the
// loop-end pass does the drawing.

#include <algorithm>

#include "models/channel_pattern.h"

namespace varek {

// Any thread. One of the 12 step lanes is enabled.
inline bool any_step_lane_auto_rand(const ChannelPattern& channel) {
    return std::any_of(channel.auto_rand_lanes.begin(), channel.auto_rand_lanes.end(),
                       [](const AutoRandLaneConfig& config) { return config.enabled; });
}

// Any thread. Slices are enabled and there is a slice to pick.
inline bool slice_auto_rand_active(const ChannelPattern& channel) {
    return channel.slice_auto_rand.enabled && !channel.slice_boundaries.empty();
}

// Any thread. One parameter lane's entry is enabled.
inline bool any_param_lane_auto_rand(const ChannelPattern& channel) {
    return std::any_of(channel.param_lane_auto_rand.begin(), channel.param_lane_auto_rand.end(),
                       [](const auto& entry) { return entry.second.enabled; });
}

}  // namespace varek
