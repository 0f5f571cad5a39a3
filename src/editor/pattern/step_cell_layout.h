#pragma once
// Where the parts of one step cell lie: the top band with the trigger square
// (left half) and the randomize square (right half), a 2-point gap, and the
// value area below, and which of the three input regions a point is in.
// All in points; y grows downward.

#include <imgui.h>

namespace varek {

// Height of the top band, and where the value area starts below the cell's top.
inline constexpr float CELL_TOP_BAND = 24.f;
inline constexpr float CELL_VALUE_OFFSET = 26.f;

enum class CellRegion { None, Random, Trigger, Value };

struct StepCellLayout {
    ImVec2 min;  // the cell's rectangle
    ImVec2 max;
    float centre_x = 0.f;
    float half = 0.f;  // half the cell's width
    ImVec2 trigger_min;
    ImVec2 trigger_max;
    ImVec2 random_min;
    ImVec2 random_max;
    float value_top = 0.f;

    float width() const { return max.x - min.x; }
    float value_height() const { return max.y - value_top; }
    // Bounds inclusive; the randomize square's half wins on the centre line.
    CellRegion region_at(ImVec2 p) const;
};

// Any thread. The layout of a cell whose rectangle is `min`..`max`: squares
// of side min(half - 2, 11) centred in the two halves, 12 points below the top.
StepCellLayout step_cell_layout(ImVec2 min, ImVec2 max);

}  // namespace varek
