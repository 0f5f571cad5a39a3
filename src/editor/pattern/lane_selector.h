#pragma once
// The row that chooses the lane the grid, the tools and the transforms work
// on: twelve step lanes, the slice lane (only for a channel with slice
// markers), and the channel's custom lanes, which it also adds and deletes.
// A choice takes effect from the next frame.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include "editor/pattern/pattern_frame.h"

namespace varek {

void lane_selector(PatternFrame& frame);

}  // namespace varek
