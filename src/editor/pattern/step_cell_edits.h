#pragma once
// What a press, drag or click on a step cell does to the step: the trigger
// square switches and paints triggers, the randomize square paints the
// selected lane's randomize flag, the value area writes the lane's value
// under the pointer (Free) or along a line from the pressed step (Line), and
// clicks there toggle, cycle or reset it. The grid's ImGui code turns the
// frame's pointer into a CellPointer and calls step_cell_input for every
// visible cell, left to right.
//
// Threads: GUI thread, under the pattern set's lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "editor/pattern/lane_mode.h"
#include "editor/pattern/step_cell_layout.h"
#include "models/step.h"

namespace varek {

// The press on an empty trigger makes this: every field at its default
// (probability 1, volume 1, one ratchet, nothing overridden), trigger on.
Step fresh_trigger_step();

// n in 0..1 from the pointer's height in the value area (1 at the top).
float value_area_fraction(float pointer_y, float area_top, float area_bottom);

// Free painting: the lane's field from n (pitch rounded to whole semitones,
// the slice row under the pointer for Slice). Trig, Acc, Roll, Rev and
// Custom are not dragged and change nothing.
void write_free_value(Step& step, LaneMode mode, float n, std::span<const float> slice_markers);

// Line painting: the same without rounding the pitch; Slice and Rev draw no
// line.
void write_line_value(Step& step, LaneMode mode, float v);

// Where a line drawn from this step starts: the step's own value as a
// fraction (an unset gate counts as half, an unset morph as 0), or the
// pointer's for the lanes without one.
float line_start_value(const Step& step, LaneMode mode, float pointer_n);

// The row of the slice lane under n: with m markers n picks one of m + 1
// rows; the step gets slice k + 1 and that slice's start and end in percent.
void pick_slice(Step& step, float n, std::span<const float> slice_markers);

// A click in the value area: Acc toggles the accent, Roll counts 1 -> 2 ->
// 3 -> 4 -> 1, Rev toggles reverse; other lanes nothing.
void click_value(Step& step, LaneMode mode);
// A secondary click there: Nudge, Gate, Mut, Morph and Slice go back to
// their neutral value; other lanes nothing.
void reset_value(Step& step, LaneMode mode);

// The cell the play position lights: (position / ticks per step) mod length,
// ticks per step and length counted as at least 1.
std::uint64_t playing_step(std::uint64_t position, std::uint64_t ticks_per_step, std::uint64_t length);

// One end of a Line drag: step index and value.
struct LinePoint {
    std::size_t step = 0;
    float value = 0.f;
};

// The drag's state between frames (GUI memory, per channel); all absent
// while no button is held.
struct CellPaintState {
    std::optional<bool> trig;   // the trigger state being painted
    std::optional<bool> param;  // a value drag started in a value area
    std::optional<bool> rnd;    // the randomize flag being painted
    std::optional<LinePoint> line_start;
    std::optional<LinePoint> line_end;
    // Where the pointer was at the end of the drag's last frame.
    std::optional<ImVec2> drag_pointer;
};

// The pointer as a cell sees it in this frame. Buttons: 0 primary, 1 secondary.
struct CellPointer {
    ImVec2 position;           // latest (far away when the grid is not under it)
    ImVec2 press_position[2];  // where the current press of each button happened
    bool pressed[2] = {false, false};
    bool down[2] = {false, false};
    // The current press has moved past the drag threshold: it is a drag.
    bool moved[2] = {false, false};
    // Released this frame over the cell it was pressed on, without a drag.
    bool clicked[2] = {false, false};
    bool shift = false;
    // Where a drag had the pointer in the frame before (none in the drag's
    // first frame): the way between the two is what the drag covered.
    std::optional<ImVec2> previous;
};

// What the cell may read besides its step.
struct CellInputContext {
    LaneMode mode = LaneMode::Trig;
    LaneDrawMode draw_mode = LaneDrawMode::Free;
    std::span<const float> slice_markers;
    // Custom: the step's flag in the selected lane's copy (false without one).
    bool custom_rnd_flag = false;
    // This step's trig-condition or p-lock popup is open.
    bool popup_open = false;
};

// What the cell asks of the grid.
struct CellInputResult {
    bool open_trig_condition_popup = false;
    bool open_plock_popup = false;
    std::optional<float> custom_value;  // Custom: queue (step, value)
    std::optional<bool> custom_rnd;     // Custom: queue (step, flag)
};

// The value a drag in the value areas gives the cell whose column the
// pointer's way this frame (from `from` to `to`) passes over: the height
// where the way leaves the column, or the height of `to` inside it, held
// to the value area, so a drag that leaves the cell above or below holds
// its top or bottom, however far the pointer went. None when the way does
// not pass over the column or `to` is no position.
std::optional<float> dragged_value(const StepCellLayout& cell, ImVec2 from, ImVec2 to);

// One cell's input for the frame, as the cells' rules have it; edits `step`
// in place and updates `paint`. A press and a click act where the pointer
// is; a drag acts on every square whose region the pointer's way this frame
// (from `previous` to `position`) crosses, however fast it went. A right
// press on a trigger square erases it and every one it moves across, the
// first included, except on a step that is on in the Trig lane: there only
// a right click that does not move opens the trig-condition popup (at its
// release), and a press that moves erases. A value drag begun in a value
// area writes (Free) or ends its line (Line) wherever the pointer goes, as
// a slider does (dragged_value).
CellInputResult step_cell_input(Step& step, std::size_t index, const StepCellLayout& layout,
                                const CellPointer& pointer, const CellInputContext& context,
                                CellPaintState& paint);

// The value the Line drag gives cell `index` when it lies between both ends
// (inclusive, either order), or none.
std::optional<float> line_value_at(std::size_t index, const LinePoint& start, const LinePoint& end);

}  // namespace varek
