/*
 * Draws the MIDI CC Learn window: a status line, with a cancel button while a target is being
 * learned, then a scrolling three-column table of parameter name, controller number and buttons.
 * Each row's buttons start learning or clear a mapping through the learn-edit helpers. The table
 * is drawn from the snapshot passed in, so a click changes the learn state but not what this frame
 * shows.
 */
#include "editor/midi/midi_cc_window_body.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "editor/look/header_style.h"
#include "editor/look/pattern_style.h"
#include "editor/midi/midi_learn_edits.h"

namespace varek {
namespace {

constexpr Rgba CC_ACCENT = HEADER_ACCENT;
constexpr Rgba CC_TITLE_GREY = HEADER_TITLE_GREY;
constexpr Rgba CC_VALUE_WHITE = HEADER_VALUE_WHITE;
constexpr Rgba CC_ORANGE = HEADER_CC_ORANGE;
constexpr float GRID_MAX_HEIGHT = 480.f;

void midi_cc_row_buttons(const MidiCcLearn& learn, std::uint8_t target, std::uint8_t learning,
                         bool assigned) {
    // The target number after ## gives each row's buttons their own ImGui ID while every row shows
    // the same text.
    const std::string id = std::to_string(target);
    // learning is 0 when no target waits, and targets start at 1, so no row matches then.
    const bool waiting = target == learning;
    ButtonLook look = toggle_look(waiting, CC_ACCENT, ImVec2(52.f, 18.f));
    look.text_size = 10.f;
    const std::string learn_label = (waiting ? "● WAIT##learn" : "LEARN##learn") + id;
    if (styled_button(learn_label.c_str(), look)) learn_button_click(learn, target, learning);
    // CLR is drawn only for a target that has a controller.
    if (!assigned) return;
    ImGui::SameLine();
    ButtonLook clear;
    clear.min_size = ImVec2(30.f, 18.f);
    clear.text_size = 10.f;
    const std::string clear_label = "CLR##clear" + id;
    if (styled_button(clear_label.c_str(), clear)) clear_cc_target(learn, target);
}

void midi_cc_learn_rows(const MidiCcLearn& learn, std::uint8_t learning, const CcByTarget& table) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    styled_label("Parameter", CC_TITLE_GREY, 10.f);
    ImGui::TableNextColumn();
    styled_label("CC#", CC_TITLE_GREY, 10.f);
    // The header row leaves the buttons column empty.
    ImGui::TableNextColumn();
    for (std::uint8_t t = 1; t <= CC_TARGET_COUNT; ++t) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        styled_label(cc_target_name(t), t == learning ? CC_ACCENT : CC_VALUE_WHITE, 11.f);
        ImGui::TableNextColumn();
        // NO_CONTROLLER marks an unmapped target; cc_number_text is given that value too, and it
        // is drawn grey.
        const bool assigned = table[t] != NO_CONTROLLER;
        styled_label(cc_number_text(table[t]), assigned ? CC_ORANGE : CC_TITLE_GREY, 11.f);
        ImGui::TableNextColumn();
        midi_cc_row_buttons(learn, t, learning, assigned);
    }
}

void midi_cc_learn_grid(const MidiCcLearn& learn, std::uint8_t learning, const CcByTarget& table) {
    // Cells padded by half the grid's 8 x 4 spacing on each side.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.f, 2.f));
    // Fixed-fit sizing makes each column as wide as its widest cell; EndTable runs only when
    // BeginTable succeeded, as ImGui requires, while the style var is popped either way.
    if (ImGui::BeginTable("##midi_cc_grid", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        midi_cc_learn_rows(learn, learning, table);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

}  // namespace

void midi_cc_window_body(EditorContext& ui, std::uint8_t learn_target, EditorState& state,
                         const CcByTarget& cc_by_target) {
    (void)ui;
    const MidiCcLearn& learn = state.midi_cc_learn;
    if (learn_target != 0) {
        styled_label(learn_status_text(learn_target), CC_ACCENT);
        ImGui::Dummy(ImVec2(0.f, 4.f));
        if (styled_button("Cancel learn", ButtonLook{})) cancel_learn(learn);
    } else {
        styled_label("Click [LEARN] then move a MIDI CC knob/fader.", CC_TITLE_GREY, 11.f);
    }
    ImGui::Separator();
    // The child is fixed at 480 points high, so the rows scroll inside it; EndChild follows
    // whatever BeginChild returns.
    ImGui::BeginChild("##midi_cc_scroll", ImVec2(ImGui::GetContentRegionAvail().x, GRID_MAX_HEIGHT), false);
    midi_cc_learn_grid(learn, learn_target, cc_by_target);
    ImGui::EndChild();
}

}  // namespace varek
