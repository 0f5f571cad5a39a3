#pragma once
// The pattern editor's second row: copy and paste a step range, Mirror,
// Euclidean, Randomize, GEN, Clear All, Clear Lane, and copy and paste the
// channel's whole part of the pattern. Each tool edits the selected channel
// of the edited pattern in place; Paste Range and Mirror publish at once.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include "editor/pattern/pattern_frame.h"

namespace varek {

void step_tools(PatternFrame& frame);

}  // namespace varek
