/*
 * Runs one frame of the step grid for the selected channel. It copies the channel's lanes into
 * scratch kept in GUI memory, then lays out one invisible button per shown step. Each visible
 * cell's pointer state goes to step_cell_input, the cell is drawn with draw_step_cell, and its two
 * popups open below it. Edits to custom lanes and locks are only queued in scratch.edits during
 * the loop and applied once afterwards, so every cell and popup reads the same copies. Drag state
 * lives in a per-channel CellPaintState, which is removed whenever a button is released.
 */
#include "editor/pattern/step_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <vector>

#include "editor/look/pattern_style.h"
#include "editor/pattern/channel_slice_markers.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/popup_below.h"
#include "editor/pattern/step_cell_edits.h"
#include "editor/pattern/step_cell_picture.h"
#include "editor/pattern/step_grid_edits.h"
#include "editor/pattern/step_popups.h"
#include "engine/sequencer/step_rate_ticks.h"
#include "widgets/painter.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

// What the grid rebuilds every frame, kept between frames so that copying
// a hundred lanes allocates nothing once warmed up.
struct GridScratch {
    LaneCopies copies;
    std::vector<std::uint8_t> locks;
    std::vector<float> custom_values;
    // Filled only in Slice mode. Otherwise it stays empty, so slice_markers is 0.
    std::vector<float> markers;
    StepCellEdits edits;
};

// The id has no channel in it, so all grids on one GuiMemory share this scratch. Each frame
// rebuilds it in full.
const GuiId GRID_SCRATCH = gui_id("pattern_grid_scratch");

bool inside(ImVec2 p, ImVec2 min, ImVec2 max) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

// The frame's pointer as the cells see it; no position when the grid is not
// under it (another window in front) and no drag is running.
CellPointer frame_pointer(bool grid_hovered, bool dragging) {
    const ImGuiIO& io = ImGui::GetIO();
    CellPointer p;
    // A position of -FLT_MAX lies outside every cell, so no region test matches.
    p.position = grid_hovered || dragging ? io.MousePos : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int b = 0; b < 2; ++b) {
        p.press_position[b] = io.MouseClickedPos[b];
        // Presses count only over the grid. Down and moved are taken as they are, so a drag begun
        // here continues outside it.
        p.pressed[b] = io.MouseClicked[b] && grid_hovered;
        p.down[b] = io.MouseDown[b];
        // `moved` means the farthest drag distance reached ImGui's drag threshold. The squares are
        // compared, so no root is needed.
        p.moved[b] = io.MouseDragMaxDistanceSqr[b] >= io.MouseDragThreshold * io.MouseDragThreshold;
    }
    p.shift = io.KeyShift;
    return p;
}

// A release this frame over the cell the press was on, without a drag.
bool clicked_on(int button, ImVec2 min, ImVec2 max) {
    const ImGuiIO& io = ImGui::GetIO();
    // Press and release must both fall in the cell, with no move past the drag threshold. This
    // keeps the end of a paint drag from also counting as a click.
    return io.MouseReleased[button] && !ImGui::IsMouseDragging(button, -1.f) &&
           io.MouseDragMaxDistanceSqr[button] < io.MouseDragThreshold * io.MouseDragThreshold &&
           inside(io.MouseClickedPos[button], min, max) && inside(io.MousePos, min, max);
}

GuiId plock_popup_id(std::size_t step, std::size_t channel) {
    // Nested by step, then channel, so each step of each channel has its own popup.
    return gui_id(gui_id("plock_popup", step), channel);
}

}  // namespace

StepGridGeometry step_grid_geometry(float available_width, std::uint64_t length, std::size_t steps_held) {
    StepGridGeometry g;
    // Length is held to 1..CHANNEL_PATTERN_STEPS and then to the steps held (at least 1). Length
    // 16 with 64 steps held gives 16 cells, and length 0 gives 1.
    g.cells = std::min<std::size_t>(std::size_t(std::clamp<std::uint64_t>(length, 1, CHANNEL_PATTERN_STEPS)),
                                    std::max<std::size_t>(steps_held, 1));
    const float n = float(g.cells);
    // For example, 400 points, 16 cells and a 2-point gap give (400 - 30) / 16 = 23.125. Narrow
    // windows stop at 18 points, and the row then runs past the window.
    g.cell_width = std::max((available_width - (n - 1.f) * g.gap) / n, 18.f);
    return g;
}

std::uint64_t ticks_per_step(StepRate rate) {
    // step_rate_shift gives the power of two, so a shift of 2 means 4 ticks per step.
    return std::uint64_t(1) << step_rate_shift(rate);
}

void step_grid(PatternFrame& frame, const StepGridGeometry& geometry) {
    ChannelPattern& cp = frame.edited();
    GuiMemory& memory = frame.memory();
    GridScratch& scratch = memory.get_or_insert<GridScratch>(GRID_SCRATCH);
    const LaneMode mode = frame.lane_mode;
    const std::uint8_t custom_lane = frame.custom_lane;
    const auto custom_param =
        custom_lane == LANE_PARAM_NONE_ID ? std::nullopt : lane_param_from_id(custom_lane);

    // Copied before any cell runs. lock_flags, the cells and the p-lock popup all read these
    // copies, not the pattern's maps.
    copy_lanes(cp, scratch.copies);
    lock_flags(scratch.copies, cp.steps.size(), scratch.locks);
    const std::vector<float>* custom_values = nullptr;
    if (mode == LaneMode::Custom && custom_param) {
        custom_values = scratch.copies.find_values(*custom_param);
        // A selected lane that does not exist yet shows as 0.5 at every step. apply_cell_edits
        // creates it once a cell paints into it.
        if (custom_values == nullptr) {
            scratch.custom_values.assign(CHANNEL_PATTERN_STEPS, 0.5f);
            custom_values = &scratch.custom_values;
        }
    }
    // Flags are looked up in every mode, but only Custom mode draws them as the cell's randomize
    // flag.
    const std::vector<bool>* custom_flags = custom_param ? scratch.copies.find_flags(*custom_param) : nullptr;
    scratch.markers.clear();
    if (mode == LaneMode::Slice)
        read_channel_slice_markers(*frame.state.slice_markers, frame.channel, scratch.markers);
    scratch.edits.clear();

    // Any button released ends every drag before the cells see the frame.
    const GuiId paint_id = gui_id("cell_paint", frame.channel);
    const ImGuiIO& io = ImGui::GetIO();
    // Removing the state here means the get_or_insert below makes a new one, so no drag carries
    // past a release.
    if (io.MouseReleased[0] || io.MouseReleased[1] || io.MouseReleased[2]) memory.remove(paint_id);
    CellPaintState& paint = memory.get_or_insert<CellPaintState>(paint_id);

    const std::uint64_t length = std::max<std::uint64_t>(cp.length, 1);
    // The step under the play position, from the shared play position and this pattern's ticks per
    // step, marks the one cell drawn with the playing outline.
    const std::uint64_t playing =
        playing_step(frame.state.play_position->load(), ticks_per_step(cp.step_rate), length);
    // Holds 0 when no draw mode was ever stored.
    const auto draw_mode = LaneDrawMode(memory.get(pattern_ids::draw_mode, std::uint32_t(0)));
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    // While a drag runs, the pointer keeps its position even when the grid is not hovered.
    const bool dragging = paint.trig || paint.param || paint.rnd;
    CellPointer pointer = frame_pointer(hovered, dragging);
    // Last frame's end position, so step_cell_input can see where the drag was before this frame.
    pointer.previous = paint.drag_pointer;
    DrawListPainter painter(*ImGui::GetWindowDrawList());

    // Horizontal item spacing equals the gap, so SameLine places cells exactly as
    // step_grid_geometry assumed.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(geometry.gap, ImGui::GetStyle().ItemSpacing.y));
    // Also limited by the steps held, since the geometry comes from the caller.
    const std::size_t cells = std::min(geometry.cells, cp.steps.size());
    for (std::size_t i = 0; i < cells; ++i) {
        if (i > 0) ImGui::SameLine();
        ImGui::PushID(int(i));
        // Both left and right buttons are accepted: left drags activate and right drags erase.
        ImGui::InvisibleButton("##cell", ImVec2(geometry.cell_width, geometry.cell_height),
                               ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
        ImGui::PopID();
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        char label[32];
        std::snprintf(label, sizeof(label), "step %zu", i + 1);
        record_last_item("cell", label, label);
        Step& step = cp.steps[i];
        const GuiId trig_popup = gui_id(gui_id("trig_cond_popup", i), frame.channel);
        const GuiId locks_popup = plock_popup_id(i, frame.channel);
        // Off-screen cells skip input and drawing, but their popups below are still handled.
        if (ImGui::IsRectVisible(min, max)) {
            const StepCellLayout layout = step_cell_layout(min, max);
            pointer.clicked[0] = clicked_on(0, min, max);
            pointer.clicked[1] = clicked_on(1, min, max);
            CellInputContext context;
            context.mode = mode;
            context.draw_mode = draw_mode;
            context.slice_markers = scratch.markers;
            context.custom_rnd_flag =
                custom_flags != nullptr && i < custom_flags->size() && (*custom_flags)[i];
            // Tells the cell when either of its own popups is open.
            context.popup_open = popup_is_open(memory, trig_popup) || popup_is_open(memory, locks_popup);
            const CellInputResult result = step_cell_input(step, i, layout, pointer, context, paint);
            if (result.custom_value) scratch.edits.custom_values.emplace_back(i, *result.custom_value);
            if (result.custom_rnd) scratch.edits.custom_rnd.emplace_back(i, *result.custom_rnd);
            if (result.open_trig_condition_popup) open_popup(memory, trig_popup);
            if (result.open_plock_popup) open_popup(memory, locks_popup);

            StepCellLook look;
            look.mode = mode;
            look.playing = i == playing;
            look.locked = i < scratch.locks.size() && scratch.locks[i] == 1;
            look.rnd_flag =
                mode == LaneMode::Custom ? context.custom_rnd_flag : lane_rnd_flag(std::as_const(step), mode);
            if (custom_values != nullptr)
                look.custom_value = i < custom_values->size() ? (*custom_values)[i] : 0.5f;
            look.slice_markers = scratch.markers.size();
            draw_step_cell(painter, layout, i, step, look);
        }
        if (begin_popup_below(memory, trig_popup, min, max, 160.f)) {
            // Closes the popup once a choice has been picked.
            if (trig_condition_popup(step.trig_condition)) close_popup(memory);
            end_popup_below();
        }
        if (begin_popup_below(memory, locks_popup, min, max, 220.f)) {
            // Lock changes only join the queue, so the popup keeps reading the copies until the
            // next frame.
            plock_popup(i, scratch.copies, scratch.edits.plocks);
            end_popup_below();
        }
    }
    ImGui::PopStyleVar();
    // The next frame's drag starts its way where this one's ended.
    if ((io.MouseDown[0] || io.MouseDown[1]) && ImGui::IsMousePosValid(&pointer.position)) {
        paint.drag_pointer = pointer.position;
    } else {
        paint.drag_pointer.reset();
    }
    // Applied once, after all cells and popups have queued their edits.
    apply_cell_edits(cp, custom_lane, scratch.edits);
    styled_label("Space: Play/Stop | LMB-Drag: Activate | RMB-Drag: Erase", HINT_TEXT, 10.f);
}

}  // namespace varek
