#pragma once
// What the step tools row does to the selected channel's pattern: copy and
// paste a range of steps, double the pattern, clear a lane, pick the
// randomizer's switches for a lane, and the ranges its number fields keep.
// The Euclidean figure and the generators are the sequencer's own
// (euclidean_fill, generate_pattern, randomize_steps).
//
// A length read from a file may be 0 or above the 64 held steps: the fields
// count it as 1..64, and no tool reads or writes past the steps held.
//
// Threads: GUI thread, under the pattern set's lock.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "editor/pattern/lane_mode.h"
#include "engine/sequencer/generate/randomize_steps.h"
#include "models/channel_pattern.h"
#include "params/channel_params.h"

namespace varek {

// The length the fields and ranges work with: `length` held to 1..64.
std::size_t tool_length(std::uint64_t length);

// The number fields' ranges, 1-based. Each value read from the GUI memory
// (0 counting as 1) is held to its field's range before use.
struct StepRangeFields {
    std::size_t from = 1;  // first step to copy, 1..length
    std::size_t len = 1;   // steps to copy, 1..length - from + 1
    std::size_t to = 1;    // first step to paste to, 1..64
};
StepRangeFields held_range_fields(std::size_t from, std::size_t len, std::size_t to, std::uint64_t length);

// The steps from..from + len - 1 (1-based) as a pattern of their own: 64
// default steps with the copied ones first, `length` the number copied, rate
// 1/16, and of every parameter lane and randomize-flag lane the same part
// (the rest 0.5 and off). No auto-randomize settings or slices.
ChannelPattern copy_step_range(const ChannelPattern& pattern, std::size_t from, std::size_t len);

// Pastes `range` (made by copy_step_range) at step `to` (1-based): as many
// of its steps as fit before step 64, whole; its lanes into the pattern's
// (made as 0.5 and off where missing) at the same places; the length grows
// to cover the pasted steps. Lanes the range lacks and everything else stay.
void paste_step_range(ChannelPattern& pattern, const ChannelPattern& range, std::size_t to);

// Doubles the length (at most 64) and copies the first half's steps and
// parameter-lane values into the new second half. False, with nothing
// changed, when the length cannot grow (64 or more, or 0).
bool mirror_pattern(ChannelPattern& pattern);

// Every held step back to the default step; lanes, length and settings stay.
void clear_all_steps(ChannelPattern& pattern);

// Whether "Clear Lane" applies: Acc .. Morph, Slice, and Custom with a lane
// selected (`custom_lane` a LaneParam id, 109 for none).
bool can_clear_lane(LaneMode mode, std::uint8_t custom_lane);

// Clears the lane on every held step (reset_lane_field); a custom lane's
// values all become the parameter's current lane value (layer A), when the
// pattern has that lane.
void clear_lane(ChannelPattern& pattern, LaneMode mode, std::uint8_t custom_lane,
                const ChannelParams& channel);

// The fields "Randomize" draws anew for a lane: Trig the hit's volume, pan
// and pitch, every other step lane its own field, Slice the slice; none for
// Custom.
std::optional<StepRandomizeSwitches> randomize_switches(LaneMode mode);

// "All", "Acc", ... as the Randomize button's hover text names the lane;
// "?" for Morph, Custom and Slice.
const char* randomize_lane_name(LaneMode mode);

}  // namespace varek
