#pragma once
// The row between the lane selector and the step grid: free or line
// painting, the shape menu, shifting the lane's values cyclically, nudging
// them up or down over all steps or a range, the three dials (Cmp, Ofs, Rnd)
// and the whole-lane operations (x2, /2, reverse, invert, clear).
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include "editor/pattern/pattern_frame.h"

namespace varek {

void lane_transform_toolbar(PatternFrame& frame);

// The "◀" and "▶" buttons on the frame's lane over [start, end): triggers
// only for Trig, the lane's field for Acc .. Morph, nothing for Custom and
// Slice.
void shift_lane(ChannelPattern& pattern, LaneMode mode, bool left, std::size_t start, std::size_t end);

}  // namespace varek
