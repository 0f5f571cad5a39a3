#pragma once
// Custom lanes of a channel pattern: a lane of 64 values for one parameter,
// with its randomize flags and auto-randomize settings. The lane selector
// lists them by name, adds them filled with the parameter's current value,
// and deletes them.
//
// Threads: GUI thread, under the pattern set's lock.

#include <cstdint>
#include <vector>

#include "models/channel_pattern.h"
#include "models/pattern_set.h"
#include "params/channel_params.h"

namespace varek {

// The pattern's lane ids sorted by display name, byte by byte ("?" for an
// id without a name), into `ids` (storage reused).
void custom_lanes_by_name(const ChannelPattern& pattern, std::vector<std::uint8_t>& ids);

// Adds lane `id` as 64 copies of the parameter's current value (layer A),
// and 64 clear flags; an existing lane's values and flags stay.
void add_custom_lane(ChannelPattern& pattern, std::uint8_t id, const ChannelParams& channel);

// Removes the lane, its flags and its auto-randomize settings (what exists).
void delete_custom_lane(ChannelPattern& pattern, std::uint8_t id);

// Whether any channel of any pattern of `set` holds lane `id`. The edit
// mode of a lane that none holds (after a new or opened song, an undo) goes
// back to the steps; one that another channel holds stays selected.
bool custom_lane_held(const PatternSet& set, std::uint8_t id);

}  // namespace varek
