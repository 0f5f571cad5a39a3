/*
 * Computes where a step cell's trigger square, randomize square and value area sit, taking only
 * the cell's rectangle, and maps a point to the input region under it. step_cell_layout fills
 * every field that region_at reads.
 */
#include "editor/pattern/step_cell_layout.h"

#include <algorithm>

namespace varek {

CellRegion StepCellLayout::region_at(ImVec2 p) const {
    const bool in_band = p.y >= min.y && p.y <= min.y + CELL_TOP_BAND;
    // The whole half of the top band counts, not only the drawn square, so a press near a small
    // square still hits it.
    if (in_band && p.x >= centre_x && p.x <= max.x) return CellRegion::Random;
    if (in_band && p.x >= min.x && p.x <= centre_x) return CellRegion::Trigger;
    if (p.x >= min.x && p.x <= max.x && p.y >= value_top && p.y <= max.y) return CellRegion::Value;
    return CellRegion::None;
}

StepCellLayout step_cell_layout(ImVec2 min, ImVec2 max) {
    StepCellLayout c;
    c.min = min;
    c.max = max;
    c.half = (max.x - min.x) / 2.f;
    c.centre_x = min.x + c.half;
    // A 40-point cell gives half 20 and side min(18, 11) = 11. A 20-point cell gives half 10 and
    // side 8.
    const float side = std::min(c.half - 2.f, 11.f);
    const float y = min.y + 12.f;
    const float trigger_x = (min.x + c.centre_x) / 2.f;
    const float random_x = (c.centre_x + max.x) / 2.f;
    c.trigger_min = ImVec2(trigger_x - side / 2.f, y - side / 2.f);
    c.trigger_max = ImVec2(trigger_x + side / 2.f, y + side / 2.f);
    c.random_min = ImVec2(random_x - side / 2.f, y - side / 2.f);
    c.random_max = ImVec2(random_x + side / 2.f, y + side / 2.f);
    c.value_top = min.y + CELL_VALUE_OFFSET;
    return c;
}

}  // namespace varek
