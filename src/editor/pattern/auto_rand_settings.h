#pragma once
// The row that switches a lane's automatic re-randomization on and off and
// sets how often (every N loops), within which range and on every Nth step:
// one for the step lanes Trig .. Morph, one for the selected custom lane,
// one for slice picks. The body resets the lane when a row reports that it
// was switched off.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include <cstdint>

#include "editor/pattern/pattern_frame.h"
#include "models/auto_rand_lane_config.h"

namespace varek {

// Any thread. A percent field's value stored as a fraction, held to 0..1.
float fraction_from_percent(float percent);
// Any thread. The slice number (1..count) a fraction shows as, and the
// fraction slice k stands for: (k - 1) / count.
int slice_from_fraction(float fraction, int count);
float fraction_from_slice(int slice, int count);
// Any thread. Swaps the range's ends when the top lies below the bottom.
void order_range(AutoRandLaneConfig& config);

// Each row returns true when a click switched the randomization off.
bool lane_auto_rand_settings(AutoRandLaneConfig& config, LaneMode lane);
bool custom_lane_auto_rand_settings(ChannelPattern& pattern, std::uint8_t lane);
bool slice_auto_rand_settings(AutoRandLaneConfig& config, int slice_count);

}  // namespace varek
