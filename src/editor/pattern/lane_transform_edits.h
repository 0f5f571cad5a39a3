#pragma once
// The lane transform row's own decisions: the step range its shift and
// adjust buttons act on, and the shift of the trigger lane, which moves only
// the triggers (the other lanes rotate through the sequencer's
// rotate_steps).
//
// Threads: GUI thread, under the pattern set's lock.

#include <cstddef>
#include <cstdint>

#include "models/channel_pattern.h"

namespace varek {

// The range as shown and as used: Fr and To 1-based inclusive (Fr held to
// 1..length, To to Fr..length, 0 counting as 1), and the 0-based steps
// [start, end) the buttons work on: the whole length while `all` is on.
// A length of 0 counts as 1.
struct LaneRange {
    std::size_t from = 1;
    std::size_t to = 1;
    std::size_t start = 0;
    std::size_t end = 0;
};
LaneRange lane_range(bool all, std::size_t from, std::size_t to, std::uint64_t length);

// Moves the triggers of the steps [start, end) of the loop one step earlier
// (left) or later, the one falling off one end coming back at the other;
// every other field stays on its step. Fewer than two steps change nothing.
void shift_triggers(ChannelPattern& pattern, bool left, std::size_t start, std::size_t end);

}  // namespace varek
