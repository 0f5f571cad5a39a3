#include "editor/bottom_panel.h"

#include "editor/header/header_strip.h"
#include "editor/panel_layout.h"
#include "editor/pattern/pattern_editor_panel.h"
#include "editor/pattern/pattern_toolbar.h"
#include "editor/song/song_timeline_view.h"
#include "editor/theme.h"

namespace varek {
namespace {

constexpr ImGuiWindowFlags REGION_FLAGS =
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

void separator_line(float y, float width) {
    const ImVec2 origin = ImGui::GetWindowPos();
    const float line_y = origin.y + y + BOTTOM_SEPARATOR_SPACING * 0.5f;
    const float x = ImGui::GetCursorScreenPos().x;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, line_y), ImVec2(x + width, line_y),
                                        im_colour(PANEL_SEPARATOR));
}

void header_strip_row(EditorContext& ui, EditorState& state, ParamSetter& setter, bool& edit_layer_b) {
    header_strip(ui, *state.params, setter, state, edit_layer_b);
}

// The pattern editor's region, the separator, the header's region: each
// placed from the column's top so that what one draws cannot move the next.
void bottom_panel_column(EditorContext& ui, EditorState& state, ParamSetter& setter,
                         std::size_t& selected_channel, bool& edit_layer_b) {
    const float top = ImGui::GetCursorPosY();
    const float width = ImGui::GetContentRegionAvail().x;

    ImGui::BeginChild("pattern_editor_region", ImVec2(width, PATTERN_EDITOR_HEIGHT), false, REGION_FLAGS);
    // Song mode shows the song's blocks where the pattern's steps were;
    // Space plays and stops there too, as the pattern toolbar's switch does.
    if (state.song_mode->load()) {
        BoolParam& seq_run = state.params->seq_run;
        if (space_pressed_for_play()) toggle_sequencer_run(setter, seq_run, seq_run.value());
        song_timeline_view(ui, state);
    } else {
        pattern_editor_panel(ui, state, setter, selected_channel);
    }
    ImGui::EndChild();

    const float separator_top = top + PATTERN_EDITOR_HEIGHT;
    ImGui::SetCursorPosY(separator_top);
    separator_line(separator_top, width);

    ImGui::SetCursorPosY(separator_top + BOTTOM_SEPARATOR_SPACING);
    ImGui::BeginChild("header_strip_region", ImVec2(width, HEADER_STRIP_HEIGHT), false, REGION_FLAGS);
    header_strip_row(ui, state, setter, edit_layer_b);
    ImGui::EndChild();
}

}  // namespace

void bottom_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                  bool& edit_layer_b) {
    bottom_panel_column(ui, state, setter, selected_channel, edit_layer_b);
}

}  // namespace varek
