#pragma once
// A parameter's current setting as a lane value: what a new custom lane, or
// a cleared or switched-off one, is filled with, so that the lane starts out
// sounding like the knob.

#include <cstdint>

#include "framework/params/param.h"
#include "params/channel_params.h"

namespace varek {

// Any thread. The layer-A parameter that lane id `id` stands for (the one
// its knob in the channel editor turns; Decay reads the oscillator decay like
// OscDecay); null for the ids that name no parameter of a voice layer
// (0, 6..9, 31, 36..39, 66, 71..74, 78..80, 82, 84, 88 and above).
const Param* lane_param_layer_param(const ChannelParams& channel, std::uint8_t id);

// Any thread. The lane position of that parameter's current plain value
// (LaneParamRange::position_of), so the lane plays the knob's value; 0.5 for
// an id without a parameter.
float lane_param_normalized_value(std::uint8_t id, const ChannelParams& channel);

}  // namespace varek
