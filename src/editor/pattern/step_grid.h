#pragma once
// The step grid: one cell per step of the selected channel in the edited
// pattern, the drags that paint across cells, the two step popups, the edits
// to custom lanes and locks applied once after the cells, and a hint line.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include <cstddef>
#include <cstdint>

#include "editor/pattern/pattern_frame.h"

namespace varek {

struct StepGridGeometry {
    std::size_t cells = 1;  // max(length, 1), at most the steps held
    float cell_width = 18.f;
    float cell_height = 100.f;
    float gap = 2.f;
};

// Any thread. Cells of (available - 2 (n - 1)) / n points, at least 18.
StepGridGeometry step_grid_geometry(float available_width, std::uint64_t length, std::size_t steps_held);

// Any thread. Sixteenth-note ticks per step of `rate` (1/32 counts as 1).
std::uint64_t ticks_per_step(StepRate rate);

void step_grid(PatternFrame& frame, const StepGridGeometry& geometry);

}  // namespace varek
