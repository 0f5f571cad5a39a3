#pragma once
// JSON form of the lane auto-randomise settings: an object with "enabled",
// "every_n_loops", "range_lo", "range_hi" and "step_stride", always all five
// in this order; readers also take the five values as an array. No range is
// checked (range_lo may exceed range_hi, counts may be 0).

#include <array>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "models/auto_rand_lane_config.h"

namespace varek {

// Any thread. One configuration in the writer's style. A bound that is not
// finite is written as its default, so the text always reads back.
void write_auto_rand_config(JsonWriter& writer, const AutoRandLaneConfig& config);

// Any thread. One configuration, object or array form, every member
// required ("struct AutoRandLaneConfig").
bool parse_auto_rand_lane_config(JsonReader& reader, AutoRandLaneConfig& out);

// Any thread. A channel pattern's "auto_rand_lanes": an array ("a sequence")
// of configurations, every entry read and checked; lane i takes entry i,
// lanes without an entry the default, entries past the twelfth are dropped.
bool read_auto_rand_config(JsonReader& reader, std::array<AutoRandLaneConfig, AUTO_RAND_LANE_COUNT>& out);

}  // namespace varek
