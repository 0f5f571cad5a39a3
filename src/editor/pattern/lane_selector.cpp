/*
 * Draws the edit-mode row: one toggle per step lane, a slice toggle when the channel has slice
 * markers, a combo of the channel's custom lanes and an add-lane popup. Every choice is written to
 * GuiMemory under pattern_ids::lane_mode and pattern_ids::custom_lane, not into the frame, which
 * keeps the mode it was built with. The combo only reports which lane to delete. lane_selector
 * then deletes it and, when it was the selected lane, falls back to Trig.
 */
#include "editor/pattern/lane_selector.h"

#include <imgui.h>

#include <array>
#include <string>
#include <vector>

#include "editor/look/pattern_style.h"
#include "editor/pattern/channel_slice_markers.h"
#include "editor/pattern/custom_lane_edits.h"
#include "editor/pattern/lane_param_names.h"
#include "editor/pattern/pattern_memory.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

struct LaneButton {
    const char* label;
    LaneMode mode;
    Rgba colour;
};
// Buttons appear in this order, which differs from the enum's order. Custom and Slice are drawn
// separately, so these twelve entries cover the remaining lanes.
constexpr std::array<LaneButton, 12> LANE_BUTTONS{{
    {"TRIG", LaneMode::Trig, {52, 228, 234}},
    {"VOL", LaneMode::Vol, {0, 255, 0}},
    {"PAN", LaneMode::Pan, {100, 150, 255}},
    {"PITCH", LaneMode::Pitch, {200, 100, 255}},
    {"PROB", LaneMode::Prob, {0, 255, 200}},
    {"REV", LaneMode::Rev, {255, 0, 0}},
    {"NUDGE", LaneMode::Nudge, {255, 100, 100}},
    {"GATE", LaneMode::Gate, {100, 255, 100}},
    {"MUT", LaneMode::Mut, {200, 200, 50}},
    {"ACC", LaneMode::Acc, {255, 153, 0}},
    {"ROLL", LaneMode::Roll, {255, 255, 0}},
    {"MORPH", LaneMode::Morph, {255, 100, 200}},
}};

constexpr Rgba CUSTOM_COLOUR{180, 80, 255};
constexpr Rgba CUSTOM_SELECTED{255, 200, 255};
constexpr Rgba SLICE_COLOUR{255, 200, 40};

// Lanes without a display name still get a visible, clickable label.
std::string shown_name(std::uint8_t id) {
    const std::string_view name = lane_param_display_name(id);
    return name.empty() ? std::string("?") : std::string(name);
}

// Only records the choice and leaves frame.lane_mode untouched, so widgets later in this frame
// still see the old mode.
void select_mode(GuiMemory& memory, LaneMode mode) {
    memory.set(pattern_ids::lane_mode, std::uint32_t(mode));
}

// The combo of the channel's custom lanes; the lane to delete, or none.
std::uint8_t custom_lane_combo(PatternFrame& frame) {
    ChannelPattern& cp = frame.edited();
    GuiMemory& memory = frame.memory();
    std::uint8_t pending_delete = LANE_PARAM_NONE_ID;
    // With no custom lanes, neither the combo nor its delete buttons are drawn.
    if (cp.param_lanes.empty()) return pending_delete;
    const LaneMode mode = frame.lane_mode;
    const std::uint8_t selected = memory.get(pattern_ids::custom_lane, LANE_PARAM_NONE_ID);
    // A stored custom lane counts only while the mode is Custom. Otherwise the combo shows its
    // neutral title and highlights no row.
    const bool editing = mode == LaneMode::Custom && selected != LANE_PARAM_NONE_ID;
    // Being thread_local, the vector keeps its capacity between frames; custom_lanes_by_name
    // refills its contents on each call.
    static thread_local std::vector<std::uint8_t> ids;
    custom_lanes_by_name(cp, ids);

    std::string preview = "Custom Lanes";
    Rgba colour = CUSTOM_COLOUR;
    if (editing) {
        const std::string_view name = lane_param_display_name(selected);
        preview = name.empty() ? "Select Custom Lane" : std::string(name);
        colour = CUSTOM_SELECTED;
    }
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(colour));
    ImGui::SetNextItemWidth(150.f);
    const bool open = ImGui::BeginCombo("##custom_lanes", preview.c_str(), widget::LIST_HEIGHT);
    ImGui::PopStyleColor();
    record_last_item("combo", "##custom_lanes", preview);
    std::uint8_t chosen = LANE_PARAM_NONE_ID;
    if (open) {
        for (std::uint8_t id : ids) {
            // Each row gets its own ID scope, so the repeated delete buttons and any equal labels
            // stay distinct.
            ImGui::PushID(id);
            const std::string name = shown_name(id);
            if (ImGui::Selectable(name.c_str(), editing && id == selected, 0, ImVec2(150.f, 0.f)))
                chosen = id;
            record_last_item("combo_item", name, name);
            ImGui::SameLine();
            if (ImGui::SmallButton("\xE2\x9D\x8C")) pending_delete = id;  // ❌
            record_last_item("button", "delete " + name, "\xE2\x9D\x8C");
            hover_text("Delete this custom lane");
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (chosen != LANE_PARAM_NONE_ID) {
        select_mode(memory, LaneMode::Custom);
        memory.set(pattern_ids::custom_lane, chosen);
    }
    if (editing) {
        ImGui::SameLine();
        ButtonLook look;
        look.text = Rgba{255, 128, 128};
        // This second delete button is shown only while a custom lane is being edited, and it
        // targets the selected lane directly.
        if (styled_button("\xE2\x9D\x8C##delete_active_lane", look)) pending_delete = selected;
        hover_text("Delete currently active custom lane");
    }
    return pending_delete;
}

void add_lane_menu(PatternFrame& frame) {
    ImGui::SameLine();
    ButtonLook look;
    look.text = CUSTOM_COLOUR;
    if (styled_button("+ Add", look)) ImGui::OpenPopup("add_lane_menu");
    if (!ImGui::BeginPopup("add_lane_menu")) return;
    ChannelPattern& cp = frame.edited();
    ImGui::BeginChild("add_lane_scroll", ImVec2(420.f, 300.f));
    // This is the window-local right edge of the scroll child's content. It is compared below
    // against screen positions after the window's x is added.
    const float right = ImGui::GetWindowContentRegionMax().x;
    for (const LaneParamGroup& group : lane_param_groups()) {
        styled_label(group.name, BUTTON_OFF_TEXT, 0.f, true);
        for (std::size_t i = 0; i < group.ids.size(); ++i) {
            const std::uint8_t id = group.ids[i];
            const std::string name = shown_name(id);
            ButtonLook item;
            const auto lane = lane_param_from_id(id);
            // Lanes the pattern already has are tinted like custom lanes. An id that
            // lane_param_from_id cannot convert is shown as off.
            item.text = lane && cp.param_lanes.count(*lane) ? CUSTOM_COLOUR : BUTTON_OFF_TEXT;
            // Wrap before a button that would cross the right edge.
            const float width = ImGui::CalcTextSize(name.c_str()).x + 2.f * ImGui::GetStyle().FramePadding.x;
            if (i > 0) {
                // Computes the right edge the button would reach on the current line. E.g. a
                // previous button ending at 300, spacing 8 and width 60 give 368; with the child
                // at x 0 and right at 410 the button stays on the line, while width 120 gives 428
                // and wraps.
                const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width;
                if (next < ImGui::GetWindowPos().x + right) ImGui::SameLine();
            }
            ImGui::PushID(id);
            if (styled_button(name.c_str(), item)) {
                // Passes the channel's live parameters to add_custom_lane, then selects the new
                // lane and closes the popup.
                add_custom_lane(cp, id, frame.state.params->channels[frame.channel]);
                select_mode(frame.memory(), LaneMode::Custom);
                frame.memory().set(pattern_ids::custom_lane, id);
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
        }
        ImGui::Separator();
    }
    ImGui::EndChild();
    ImGui::EndPopup();
}

}  // namespace

void lane_selector(PatternFrame& frame) {
    GuiMemory& memory = frame.memory();
    styled_label("Edit Mode:", BUTTON_OFF_TEXT);
    for (const LaneButton& button : LANE_BUTTONS) {
        ImGui::SameLine();
        const bool on = frame.lane_mode == button.mode;
        if (styled_button(button.label, toggle_look(on, button.colour, ImVec2(40.f, 20.f))))
            select_mode(memory, button.mode);
    }
    // The count may be absent; the slice toggle appears only when it is known and above zero.
    const auto markers = channel_slice_marker_count(*frame.state.slice_markers, frame.channel);
    if (markers && *markers > 0) {
        ImGui::SameLine();
        ButtonLook look = toggle_look(frame.lane_mode == LaneMode::Slice, SLICE_COLOUR, ImVec2(55.f, 20.f));
        if (frame.lane_mode != LaneMode::Slice) look.text = SLICE_COLOUR;
        if (styled_button("\xE2\x9C\x82 SLICE", look)) select_mode(memory, LaneMode::Slice);  // ✂
        hover_text("Per-step slice selection \xE2\x80\x94 assign which sample slice plays on each step.");
    }
    const std::uint8_t pending_delete = custom_lane_combo(frame);
    if (pending_delete != LANE_PARAM_NONE_ID) {
        delete_custom_lane(frame.edited(), pending_delete);
        // The deleted id is compared with the stored custom lane even when the mode is not Custom.
        // Deleting the remembered lane therefore also clears that memory and resets the mode to
        // Trig.
        if (pending_delete == memory.get(pattern_ids::custom_lane, LANE_PARAM_NONE_ID)) {
            select_mode(memory, LaneMode::Trig);
            memory.remove(pattern_ids::custom_lane);
        }
    }
    add_lane_menu(frame);
}

}  // namespace varek
