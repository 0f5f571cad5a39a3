#pragma once
// JSON form of a channel pattern: an object of 9 members, always all of them
// in declared order ("steps", "length", "step_rate", "param_lanes",
// "param_lanes_rnd", "auto_rand_lanes", "param_lane_auto_rand",
// "slice_auto_rand", "slice_boundaries"). Readers take them in any order,
// or as an array of up to 9 values in that order; "steps" and "length" are
// required, the others default. Nothing is checked between members: steps,
// length and lane arrays keep whatever sizes the text gives.

#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/channel_pattern.h"

namespace varek {

// Any thread. One channel pattern object in the writer's style; target-keyed
// maps in identifier order. Numbers that are not finite are written as finite
// ones (lane values as 0.5, the unlocked value), so the text always reads back.
void write_channel_pattern(JsonWriter& writer, const ChannelPattern& pattern);

// Any thread. One channel pattern, object or array form ("struct ChannelPattern").
bool read_channel_pattern(JsonReader& reader, ChannelPattern& out);

// Any thread. "s32", "s16", "s8", "s4", "s2" or "s1", or the one-member object
// of such a name with the value null.
bool read_step_rate(JsonReader& reader, StepRate& out);

// Any thread. An array ("a sequence") of [start, end] pairs ("a tuple of size 2").
bool read_slice_boundaries(JsonReader& reader, std::vector<SliceBoundary>& out);

}  // namespace varek
