#pragma once
// The picture of one step cell: background (outlined while it plays), the
// trigger square with the step number, the randomize square, the step's
// trig condition, a dot for parameter locks, and the selected lane's value
// in the area below.
//
// Threads: GUI thread.

#include <cstddef>
#include <optional>

#include "editor/pattern/lane_mode.h"
#include "editor/pattern/step_cell_layout.h"
#include "models/step.h"
#include "widgets/painter.h"

namespace varek {

struct StepCellLook {
    LaneMode mode = LaneMode::Trig;
    bool playing = false;
    bool locked = false;    // the step holds a parameter lock
    bool rnd_flag = false;  // the selected lane's randomize flag
    // Custom: the selected lane's value at this step (absent without a lane).
    std::optional<float> custom_value;
    std::size_t slice_markers = 0;  // Slice: the channel's marker count
};

void draw_step_cell(Painter& painter, const StepCellLayout& cell, std::size_t index, const Step& step,
                    const StepCellLook& look);

}  // namespace varek
