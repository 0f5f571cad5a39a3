/*
 * Draws the Tools row of the pattern editor: the draw-mode buttons, the shape insert popup, the
 * step range and the shift buttons. For lanes with a transform target it adds nudge buttons, three
 * drag dials and lane operations. Settings and in-progress drag state live in GuiMemory, so they
 * persist across frames. A dial drag snapshots the pattern when it starts and, each frame,
 * reapplies its tool to that snapshot with the accumulated amount; on release it discards the
 * snapshot and any noise.
 */
#include "editor/pattern/lane_transform_toolbar.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "editor/look/pattern_style.h"
#include "editor/pattern/lane_drag_edits.h"
#include "editor/pattern/lane_transform_edits.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/shape_palette.h"
#include "engine/sequencer/transforms/lane_operation.h"
#include "engine/sequencer/transforms/offset_lane_range.h"
#include "engine/sequencer/transforms/rotate_steps.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba DIAL_FILL{30, 35, 45};
constexpr Rgba DIAL_OUTLINE{120, 120, 120};

// Describes one drag dial: its label, the tool it applies, its tooltip and the GuiMemory key
// holding its current amount.
struct DragDial {
    const char* label;
    LaneDragTool tool;
    const char* hover;
    const char* amount_id;
};
constexpr std::array<DragDial, 3> DIALS{{
    {"Cmp", LaneDragTool::Compress, "Compress: Push towards Max (Right) or Min (Left)", "pattern_drag_cmp"},
    {"Ofs", LaneDragTool::Offset, "Offset: Add/Subtract value", "pattern_drag_ofs"},
    {"Rnd", LaneDragTool::Randomize, "Randomize: Add noise. Amount scales range.", "pattern_drag_rnd"},
}};

// Key of the per-step noise a Randomize drag keeps until release, so every frame of one drag
// applies the same noise.
const GuiId RANDOMIZE_NOISE = gui_id("pattern_drag_noise");

void draw_mode_buttons(PatternFrame& frame) {
    GuiMemory& memory = frame.memory();
    // Defaults to Free while no draw mode has been stored.
    const auto mode = LaneDrawMode(memory.get(pattern_ids::draw_mode, std::uint32_t(0)));
    if (styled_button("\xE2\x9C\x8F Free", toggle_look(mode == LaneDrawMode::Free, PATTERN_ACCENT)))  // ✏
        memory.set(pattern_ids::draw_mode, std::uint32_t(LaneDrawMode::Free));
    ImGui::SameLine();
    if (styled_button("\xF0\x9F\x93\x8F Line", toggle_look(mode == LaneDrawMode::Line, PATTERN_ORANGE)))  // 📏
        memory.set(pattern_ids::draw_mode, std::uint32_t(LaneDrawMode::Line));
    ImGui::SameLine();
    ButtonLook insert;
    if (styled_button("\xF0\x9F\x93\xA5 Insert", insert)) ImGui::OpenPopup("lane_insert_menu");  // 📥
    // A lane with no shapes gets only a hint, which takes no focus: the next
    // click acts where it lands (and closes the hint) instead of being spent
    // on closing it.
    const ImGuiWindowFlags flags =
        lane_transform_target(frame.lane_mode) ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::BeginPopup("lane_insert_menu", flags)) {
        shape_palette(frame);
        ImGui::EndPopup();
    }
}

LaneRange range_controls(PatternFrame& frame, std::uint64_t length) {
    GuiMemory& memory = frame.memory();
    // All counts as on until a value has been stored.
    bool all = memory.get(pattern_ids::transform_all, true);
    if (styled_button("All", toggle_look(all, PATTERN_ORANGE, ImVec2(28.f, 18.f)))) {
        all = !all;
        memory.set(pattern_ids::transform_all, all);
    }
    hover_text("Apply shift/adjust to all steps");
    // The length is held to 1..CHANNEL_PATTERN_STEPS before lane_range sees it. To therefore
    // defaults to the full loop and never points past the step array.
    const std::size_t n = std::size_t(std::clamp<std::uint64_t>(length, 1, CHANNEL_PATTERN_STEPS));
    LaneRange range = lane_range(all, memory.get(pattern_ids::transform_from, std::size_t(1)),
                                 memory.get(pattern_ids::transform_to, n), n);
    // With All on, the Fr and To fields are not drawn and their stored values are left alone.
    if (all) return range;
    ImGui::SameLine();
    int from = int(range.from);
    if (drag_count("##lane_from", from, 1, int(n), 0.1f, "Fr: %d", 52.f)) {
        memory.set(pattern_ids::transform_from, std::size_t(std::clamp(from, 1, int(n))));
        // To follows a raised Fr in this frame, and is stored only when its own field changes.
        range = lane_range(false, std::size_t(from), range.to, n);
    }
    ImGui::SameLine();
    int to = int(range.to);
    // To's lower bound is the Fr settled earlier in this frame, so To cannot be dragged below it.
    if (drag_count("##lane_to", to, int(range.from), int(n), 0.1f, "To: %d", 52.f)) {
        memory.set(pattern_ids::transform_to, std::size_t(std::clamp(to, int(range.from), int(n))));
        range = lane_range(false, range.from, std::size_t(to), n);
    }
    return range;
}

void drag_dial(PatternFrame& frame, const DragDial& dial, TransformTarget target) {
    GuiMemory& memory = frame.memory();
    const GuiId amount_id = gui_id(dial.amount_id);
    // Each dial remembers its own amount, which returns to 0 when a drag ends.
    float amount = memory.get(amount_id, 0.f);

    ImGui::BeginGroup();
    const float label_width = ImGui::CalcTextSize(dial.label).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.f, (20.f - label_width) * 0.5f));
    ImGui::TextUnformatted(dial.label);
    // An invisible 20x20 button is the hit area; the dial itself is painted over it further down.
    ImGui::InvisibleButton(dial.label, ImVec2(20.f, 20.f));
    record_last_item("dial", dial.label, dial.label);
    const bool held = ImGui::IsItemActive();
    const bool ended = ImGui::IsItemDeactivated();
    ChannelPattern& cp = frame.edited();
    if (held) {
        // On every frame the button is held, the amount follows the vertical mouse movement
        // through drag_amount_after.
        amount = drag_amount_after(amount, ImGui::GetIO().MouseDelta.y);
        memory.set(amount_id, amount);
        // The snapshot is taken only on the first held frame. Applying the tool to it each frame,
        // rather than to the already-edited pattern, makes the result depend on the total amount
        // instead of compounding.
        if (!memory.find<ChannelPattern>(pattern_ids::lane_drag_snapshot))
            memory.set(pattern_ids::lane_drag_snapshot, cp);
        std::span<const float> noise;
        if (dial.tool == LaneDragTool::Randomize) {
            auto& values = memory.get_or_insert<std::vector<float>>(RANDOMIZE_NOISE);
            // Noise is regenerated only when its size differs from the capped loop length, which
            // happens at a drag's start or after the length changes. It holds one uniform value in
            // [-1, 1) per step.
            if (values.size() != std::size_t(std::min<std::uint64_t>(cp.length, CHANNEL_PATTERN_STEPS))) {
                // Seeded once per thread from random_device.
                static thread_local std::mt19937 random{std::random_device{}()};
                std::uniform_real_distribution<float> uniform(-1.f, 1.f);
                values.resize(std::size_t(std::min<std::uint64_t>(cp.length, CHANNEL_PATTERN_STEPS)));
                for (float& v : values) v = uniform(random);
            }
            noise = values;
        }
        const ChannelPattern* snapshot = memory.find<ChannelPattern>(pattern_ids::lane_drag_snapshot);
        // The snapshot was stored above if it was missing, so the pointer is set here.
        apply_lane_drag(cp, *snapshot, target, dial.tool, amount, noise);
    }
    // On release the amount, the snapshot and the noise are dropped; the edits already applied to
    // the pattern stay.
    if (ended) {
        amount = 0.f;
        memory.set(amount_id, 0.f);
        memory.remove(pattern_ids::lane_drag_snapshot);
        if (dial.tool == LaneDragTool::Randomize) memory.remove(RANDOMIZE_NOISE);
    }
    if (ImGui::IsItemVisible()) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 centre(min.x + 10.f, min.y + 10.f);
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddCircleFilled(centre, 10.f, im_colour(DIAL_FILL));
        list->AddCircle(centre, 10.f, im_colour(DIAL_OUTLINE), 0, 1.f);
        // Sets the needle angle from straight up, clockwise. Amount 0.5 gives 0.4π (72°) and
        // amount 1 gives 0.8π (144°); a negative amount swings the needle left.
        const float t = amount * 0.8f * std::numbers::pi_v<float>;
        list->AddLine(centre, ImVec2(centre.x + 8.f * std::sin(t), centre.y - 8.f * std::cos(t)),
                      im_colour(PATTERN_ACCENT), 2.f);
    }
    hover_text(dial.hover);
    ImGui::EndGroup();
}

void value_lane_tools(PatternFrame& frame, TransformTarget target, const LaneRange& range) {
    ChannelPattern& cp = frame.edited();
    ImGui::SameLine();
    // Nudges every step in [start, end) of the target by a fixed 0.1 through offset_lane_range.
    if (widget::button("+"))
        offset_lane_range(cp, target, LaneStepOp::Increase, 0.1f, range.start, range.end);
    hover_text("Increase values");
    ImGui::SameLine();
    if (widget::button("-"))
        offset_lane_range(cp, target, LaneStepOp::Decrease, 0.1f, range.start, range.end);
    hover_text("Decrease values");
    row_separator();
    ImGui::Dummy(ImVec2(10.f, 1.f));
    row_separator();
    styled_label("Global:", BUTTON_OFF_TEXT);
    for (const DragDial& dial : DIALS) {
        ImGui::SameLine();
        drag_dial(frame, dial, target);
    }
    row_separator();
    struct Operation {
        const char* label;
        const char* hover;
        LaneOperation operation;
    };
    // These operations are given no step range, unlike the shift and nudge buttons.
    static constexpr std::array<Operation, 5> OPERATIONS{{
        {"x2", "Double Speed", LaneOperation::DoubleSpeed},
        {"/2", "Half Speed", LaneOperation::HalfSpeed},
        {"\xF0\x9F\x94\x83", "Reverse", LaneOperation::Reverse},        // 🔃
        {"\xE2\x9A\xA1", "Invert Value", LaneOperation::Invert},        // ⚡
        {"\xF0\x9F\x97\x91", "Clear Parameter", LaneOperation::Reset},  // 🗑
    }};
    for (std::size_t i = 0; i < OPERATIONS.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        if (widget::button(OPERATIONS[i].label)) apply_lane_operation(cp, target, OPERATIONS[i].operation);
        hover_text(OPERATIONS[i].hover);
    }
}

}  // namespace

// Trig rotates only the trigger flags, and lanes with a transform target rotate through
// rotate_steps. Custom and Slice have neither, so they are left unchanged.
void shift_lane(ChannelPattern& pattern, LaneMode mode, bool left, std::size_t start, std::size_t end) {
    if (mode == LaneMode::Trig) {
        shift_triggers(pattern, left, start, end);
        return;
    }
    if (const auto target = lane_transform_target(mode))
        rotate_steps(pattern, *target, left ? LaneStepOp::ShiftLeft : LaneStepOp::ShiftRight, start, end);
}

void lane_transform_toolbar(PatternFrame& frame) {
    ChannelPattern& cp = frame.edited();
    styled_label("Tools:", BUTTON_OFF_TEXT);
    ImGui::SameLine();
    draw_mode_buttons(frame);
    row_separator();
    styled_label("Shift:", BUTTON_OFF_TEXT);
    ImGui::SameLine();
    // The range is computed before the shift buttons, so the shifts and the value tools use this
    // frame's Fr and To.
    const LaneRange range = range_controls(frame, cp.length);
    ImGui::SameLine();
    if (widget::button("\xE2\x97\x80")) shift_lane(cp, frame.lane_mode, true, range.start, range.end);  // ◀
    hover_text("Shift Left (rotate steps cyclically)");
    ImGui::SameLine();
    if (widget::button("\xE2\x96\xB6")) shift_lane(cp, frame.lane_mode, false, range.start, range.end);  // ▶
    hover_text("Shift Right (rotate steps cyclically)");
    // Trig, Custom and Slice get only the draw, insert and shift controls.
    if (const auto target = lane_transform_target(frame.lane_mode)) value_lane_tools(frame, *target, range);
}

}  // namespace varek
