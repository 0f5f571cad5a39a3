/*
 * Applies one frame of pointer input to one step cell. step_cell_input finds the pointer's region
 * and then works through the cell's rules in a fixed order: the right-drag erase of the pressed
 * cell, the randomize square, the trigger square, presses and clicks in the value area, and the
 * Free or Line value drag. CellPaintState carries what the first press decided (trigger state,
 * randomize flag, value drag, line ends) to later cells and frames, so a whole drag paints one
 * state. Custom lane edits are not written into the step; they are returned in CellInputResult for
 * the grid to queue. The helpers turn pointer heights into 0..1 fractions and read or write the
 * lane's field through lane_transform_target.
 */
#include "editor/pattern/step_cell_edits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "editor/pattern/pointer_way.h"
#include "engine/sequencer/transforms/lane_value.h"

namespace varek {
namespace {

// The lanes a drag writes a value into.
bool is_dragged_lane(LaneMode mode) {
    // write_free_value, write_line_value and line_start_value dereference lane_transform_target
    // for every mode that reaches the default branch here, apart from Slice.
    switch (mode) {
        case LaneMode::Trig:
        case LaneMode::Acc:
        case LaneMode::Roll:
        case LaneMode::Rev:
        case LaneMode::Custom:
            return false;
        default:
            return true;
    }
}

bool inside_region(ImVec2 p, const StepCellLayout& cell, CellRegion region) {
    return cell.region_at(p) == region;
}

// Only an off-to-on change resets the step to a fresh trigger; painting over a step that is
// already on keeps its other fields.
void paint_trigger(Step& step, bool on) {
    if (!on) {
        step.trigger = false;
    } else if (!step.trigger) {
        step = fresh_trigger_step();
    }
}

}  // namespace

Step fresh_trigger_step() {
    Step step;
    step.trigger = true;
    return step;
}

// For example, top 100, bottom 140 and pointer 110 give t = 0.25 and n = 0.75. A zero or negative
// height gives t = 0, so n = 1.
float value_area_fraction(float pointer_y, float area_top, float area_bottom) {
    const float height = area_bottom - area_top;
    const float t = height > 0.f ? (pointer_y - area_top) / height : 0.f;
    // A pointer position that is not a number counts as the top.
    return 1.f - std::clamp(std::isnan(t) ? 0.f : t, 0.f, 1.f);
}

void write_free_value(Step& step, LaneMode mode, float n, std::span<const float> slice_markers) {
    if (mode == LaneMode::Slice) {
        pick_slice(step, n, slice_markers);
        return;
    }
    if (!is_dragged_lane(mode)) return;
    write_lane_value(step, *lane_transform_target(mode), n);
    // Whole semitones under the pointer; halves away from zero.
    if (mode == LaneMode::Pitch) step.pitch_offset = std::round(step.pitch_offset);
}

void write_line_value(Step& step, LaneMode mode, float v) {
    if (mode == LaneMode::Slice || !is_dragged_lane(mode)) return;
    write_lane_value(step, *lane_transform_target(mode), v);
}

float line_start_value(const Step& step, LaneMode mode, float pointer_n) {
    if (mode == LaneMode::Slice || !is_dragged_lane(mode)) return pointer_n;
    // An unset gate starts the line at half its range, as the lane
    // transforms count it.
    return read_lane_value(step, *lane_transform_target(mode), 0.5f);
}

// With markers {0.25, 0.5}, m = 2 and there are 3 rows. n = 0.6 gives scaled 1.8, so k = 1: slice
// 2, from 25 to 50 percent. n = 1 gives 3, held to k = 2: slice 3, from 50 to 100. No markers
// gives slice 1, from 0 to 100.
void pick_slice(Step& step, float n, std::span<const float> markers) {
    const std::size_t m = markers.size();
    const float rows = static_cast<float>(m + 1);
    const float scaled = std::isnan(n) ? 0.f : std::clamp(n, 0.f, 1.f) * rows;
    const std::size_t k = std::min(static_cast<std::size_t>(scaled), m);
    // The index is capped at 255 so that k + 1 fits the uint8 field.
    step.slice_index = static_cast<std::uint8_t>(std::min<std::size_t>(k + 1, 255));
    step.sample_start_override = 100.f * (k == 0 ? 0.f : markers[k - 1]);
    step.sample_end_override = 100.f * (k == m ? 1.f : markers[k]);
}

void click_value(Step& step, LaneMode mode) {
    switch (mode) {
        case LaneMode::Acc:
            step.accent = !step.accent;
            break;
        case LaneMode::Roll:
            // Counts above 4 also wrap to 1, and 0 becomes 1.
            step.ratchet_count =
                step.ratchet_count >= 4 ? 1 : static_cast<std::uint8_t>(step.ratchet_count + 1);
            break;
        case LaneMode::Rev:
            step.reverse = !step.reverse;
            break;
        default:
            break;
    }
}

void reset_value(Step& step, LaneMode mode) {
    switch (mode) {
        case LaneMode::Nudge:
        case LaneMode::Gate:
        case LaneMode::Mut:
        case LaneMode::Morph:
        case LaneMode::Slice:
            reset_lane_field(step, mode);
            break;
        default:
            break;
    }
}

// Position 100 at 24 ticks per step is step 4, and 4 mod a length of 4 lights cell 0.
std::uint64_t playing_step(std::uint64_t position, std::uint64_t ticks_per_step, std::uint64_t length) {
    return (position / std::max<std::uint64_t>(ticks_per_step, 1)) % std::max<std::uint64_t>(length, 1);
}

// From step 2 at 0.2 to step 6 at 1.0, index 4 gives t = 0.5 and 0.6. When both ends share a step,
// t = 0, so the start value is used. t is measured from start, so ends given in either order draw
// the same line.
std::optional<float> line_value_at(std::size_t index, const LinePoint& start, const LinePoint& end) {
    const std::size_t lo = std::min(start.step, end.step);
    const std::size_t hi = std::max(start.step, end.step);
    if (index < lo || index > hi) return std::nullopt;
    const double span = double(end.step) - double(start.step);
    const double t = std::fabs(span) < 0.001 ? 0.0 : (double(index) - double(start.step)) / span;
    return start.value + float(t) * (end.value - start.value);
}

// The column is unbounded in y, so the leaving height can be anywhere; value_area_fraction then
// holds it to the value area.
std::optional<float> dragged_value(const StepCellLayout& cell, ImVec2 from, ImVec2 to) {
    const auto leaves = way_exit(from, to, ImVec2(cell.min.x, -FLT_MAX), ImVec2(cell.max.x, FLT_MAX));
    if (!leaves) return std::nullopt;
    return value_area_fraction(leaves->y, cell.value_top, cell.max.y);
}

CellInputResult step_cell_input(Step& step, std::size_t index, const StepCellLayout& cell,
                                const CellPointer& pointer, const CellInputContext& context,
                                CellPaintState& paint) {
    CellInputResult result;
    const LaneMode mode = context.mode;
    const CellRegion region = cell.region_at(pointer.position);

    // A right drag erases the step it started on too, once it moves,
    // wherever the pointer is by then.
    const bool right_drag = pointer.down[1] && pointer.moved[1];
    // The test uses where the right press began, not the current region, so the first cell is
    // erased even after the pointer has left it.
    if (right_drag && !context.popup_open &&
        inside_region(pointer.press_position[1], cell, CellRegion::Trigger))
        step.trigger = false;

    // A drag acts on every square the pointer's way crossed since the last
    // frame; a press and a click act where the pointer is.
    const ImVec2 way_from = pointer.previous.value_or(pointer.position);
    // The randomize square is the right half of the top band and the trigger square is the left
    // half.
    const float band_bottom = cell.min.y + CELL_TOP_BAND;
    const bool crossed_random = way_exit(way_from, pointer.position, ImVec2(cell.centre_x, cell.min.y),
                                         ImVec2(cell.max.x, band_bottom))
                                    .has_value();
    const bool crossed_trigger =
        way_exit(way_from, pointer.position, cell.min, ImVec2(cell.centre_x, band_bottom)).has_value();

    std::optional<bool> flag;
    // A fresh left press flips the current flag and stores the result in paint.rnd, so every cell
    // the drag crosses gets the same flag.
    if (region == CellRegion::Random && pointer.pressed[0] &&
        inside_region(pointer.press_position[0], cell, CellRegion::Random)) {
        const bool current =
            mode == LaneMode::Custom ? context.custom_rnd_flag : lane_rnd_flag(std::as_const(step), mode);
        flag = !current;
        paint.rnd = flag;
    } else if (crossed_random) {
        if (pointer.down[0]) {
            flag = paint.rnd;
        } else if (pointer.pressed[1] || pointer.down[1]) {
            flag = false;
        }
    }
    if (flag) {
        if (mode == LaneMode::Custom) {
            result.custom_rnd = *flag;
        } else if (bool* target = lane_rnd_flag(step, mode)) {
            *target = *flag;
        }
    }

    if (context.popup_open) {
        // The step's popup shields its trigger.
    } else if (region == CellRegion::Trigger && pointer.pressed[0] &&
               inside_region(pointer.press_position[0], cell, CellRegion::Trigger)) {
        // Shift with the press opens the p-lock popup instead of switching the trigger.
        if (pointer.shift) {
            result.open_plock_popup = true;
        } else {
            // The drag paints the opposite of the state of the step first pressed, so later cells
            // are set to that state rather than toggled.
            paint.trig = !step.trigger;
            paint_trigger(step, *paint.trig);
        }
    } else if (crossed_trigger) {
        // paint.trig is absent when the drag began outside a trigger square, and then crossing one
        // paints nothing.
        if (pointer.down[0] && paint.trig) {
            paint_trigger(step, *paint.trig);
        } else if (mode == LaneMode::Trig && step.trigger && !right_drag) {
            // A right press here waits to see whether it moves.
            if (pointer.clicked[1] && region == CellRegion::Trigger) result.open_trig_condition_popup = true;
        } else if (pointer.pressed[1] || pointer.down[1]) {
            // A right press or drag erases a trigger in the other lanes, and on steps that are
            // off.
            step.trigger = false;
        }
    }

    if (region == CellRegion::Value) {
        if (pointer.pressed[0] && inside_region(pointer.press_position[0], cell, CellRegion::Value)) {
            // A press here starts the value drag for all later cells; only Line mode records the
            // pressed step as the line's start.
            paint.param = true;
            if (context.draw_mode == LaneDrawMode::Line) {
                const float n = value_area_fraction(pointer.position.y, cell.value_top, cell.max.y);
                paint.line_start = LinePoint{index, line_start_value(step, mode, n)};
            }
        }
        // Toggles and cycles happen only in Free mode; a right click resets the value in both
        // modes.
        if (context.draw_mode == LaneDrawMode::Free && pointer.clicked[0]) click_value(step, mode);
        if (pointer.clicked[1]) reset_value(step, mode);
    }

    // The value drag follows the pointer out of the value area too.
    if (paint.param.value_or(false) && pointer.down[0]) {
        // Line mode passes the current position as both ends, so only the cell under the pointer
        // moves the line's end; Free mode also covers the cells that the pointer's way left this
        // frame.
        const bool free = context.draw_mode == LaneDrawMode::Free;
        // A line ends at the cell under the pointer; free painting writes
        // every cell the pointer's way left this frame, and the one it is over.
        if (const auto n = dragged_value(cell, free ? way_from : pointer.position, pointer.position)) {
            if (!free) {
                paint.line_end = LinePoint{index, *n};
            } else if (mode == LaneMode::Custom) {
                result.custom_value = *n;
            } else {
                write_free_value(step, mode, *n, context.slice_markers);
            }
        }
    }

    // Every cell between the two ends is rewritten each frame, so the line follows its end as it
    // moves. Cells that the end has left behind keep the values they were last given.
    if (context.draw_mode == LaneDrawMode::Line && paint.param.value_or(false) && paint.line_start &&
        paint.line_end) {
        if (const auto v = line_value_at(index, *paint.line_start, *paint.line_end)) {
            if (mode == LaneMode::Custom) {
                // The Custom value is held to 0..1 before it is queued.
                result.custom_value = std::clamp(*v, 0.f, 1.f);
            } else {
                write_line_value(step, mode, *v);
            }
        }
    }
    return result;
}

}  // namespace varek
