/*
 * Draws the sidebar's content each frame: the title, the zoom row, the song row with its message
 * line, then one row per channel. Each channel's name is read under the names' lock on every
 * frame, with a default name as the fallback. A name is shown either as a button or, while that
 * channel is being renamed, as an edit field. The button and its right-click menu do not act on a
 * choice themselves. They write it into the caller's `selected_channel`, `midi_export_request` or
 * `preset_action`, and the panel carries the last two out after the body.
 */
#include "editor/sidebar/sidebar_body.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>

#include "editor/look/elided_text.h"
#include "editor/look/pattern_style.h"
#include "editor/sidebar/channel_rename.h"
#include "editor/sidebar/channel_row_buttons.h"
#include "editor/sidebar/sidebar_look.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/sidebar/song_file_menu.h"
#include "editor/sidebar/ui_scale_selector.h"
#include "editor/theme.h"
#include "framework/gui/editor_fonts.h"
#include "project/project_stores.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr float SIDEBAR_TITLE_SIZE = 14.f;
const ImVec2 NAME_BUTTON_MIN_SIZE{113.f, 30.f};

// A vertical gap, made as a zero-width Dummy item so it takes up layout space.
void spacing(float points) {
    ImGui::Dummy(ImVec2(0.f, points));
}

// A separator with `points` of space shared above and below.
void sidebar_separator(float points) {
    // Half the gap goes above the line and half below, so 6 points gives 3 and 3.
    spacing(points * 0.5f);
    ImGui::Separator();
    spacing(points * 0.5f);
}

// The title: bold oblique; clicking it opens the about window.
void sidebar_title(EditorState& state) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // SetWindowFontScale acts on the whole window, so the old scale is kept and restored
    // afterwards; otherwise every later item would be drawn at the title's scale.
    const float saved_scale = window->FontWindowScale;
    const FontChoice font = editor_font(*ImGui::GetIO().Fonts, FontFace::BoldOblique, SIDEBAR_TITLE_SIZE);
    // editor_font gives a font and a scale to reach the size; when it has no font, the current
    // font is used at that scale.
    ImGui::PushFont(font.font != nullptr ? font.font : ImGui::GetFont());
    ImGui::SetWindowFontScale(font.scale);
    ImGui::TextUnformatted(SIDEBAR_TITLE);
    ImGui::SetWindowFontScale(saved_scale);
    ImGui::PopFont();
    record_last_item("label", SIDEBAR_TITLE, SIDEBAR_TITLE);
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) state.about_open->store(true, std::memory_order_relaxed);
}

// With `close_menu` false the popup stays open after the click; only Rename passes true.
bool sidebar_menu_item(const char* label, bool close_menu) {
    const bool clicked = ImGui::Selectable(
        label, false, close_menu ? ImGuiSelectableFlags_None : ImGuiSelectableFlags_DontClosePopups);
    record_last_item("menu_item", label, visible_label(label));
    return clicked;
}

void name_button(EditorContext& ui, EditorState& state, std::size_t channel, std::size_t& selected_channel,
                 const std::string& name, MidiExportRequest& midi_export_request,
                 PresetAction& preset_action) {
    const bool selected = channel == selected_channel;
    ButtonLook look;
    look.fill = selected ? EDITOR_ACCENT : BUTTON_OFF_FILL;
    look.text = selected ? BUTTON_ON_TEXT : BUTTON_OFF_TEXT;
    look.min_size = NAME_BUTTON_MIN_SIZE;
    look.bold = true;
    // A name longer than the sidebar is cut short with "…" and read whole
    // on hover; the id stays on the channel.
    push_text_style(look.text_size, look.bold);
    // The room is the free width minus the frame padding on both sides, measured under the
    // button's bold text style, so the cut text fits inside the frame.
    const float room = ImGui::GetContentRegionAvail().x - 2.f * ImGui::GetStyle().FramePadding.x;
    const std::string shown = elide_to_width(name, room, imgui_text_width);
    pop_text_style();
    // The label is built from the shown text, but the "###" part gives the button an id that
    // depends only on the channel, so cutting or renaming the name keeps the same widget.
    const std::string label = channel_name_label(shown, channel);
    if (styled_button(label.c_str(), look)) selected_channel = channel;
    if (shown != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
    // Starting a rename is recorded in GUI memory; on later frames sidebar_body draws the edit
    // field instead of this button.
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        start_rename(ui.memory, channel, name);
    }
    // The popup id is 1-based, so channel 2 gets "channel_menu3".
    const std::string menu_id = "channel_menu" + std::to_string(channel + 1);
    if (ImGui::BeginPopupContextItem(menu_id.c_str())) {
        channel_context_menu(ui, preset_action, channel, midi_export_request, name);
        ImGui::EndPopup();
    }
    (void)state;
}

}  // namespace

std::string shown_channel_name(EditorState& state, std::size_t channel) {
    auto names = state.channel_names->lock();
    // Falls back to the default name when the lock was abandoned or the stored list is shorter
    // than `channel`.
    if (names.abandoned() || channel >= names->names.size()) return default_channel_name(channel);
    return names->names[channel];
}

std::string channel_name_label(const std::string& name, std::size_t channel) {
    // For example, "Kick" on channel 0 gives "Kick###channel_name1".
    return name + "###channel_name" + std::to_string(channel + 1);
}

void channel_context_menu(EditorContext& ui, PresetAction& preset_action, std::size_t channel,
                          MidiExportRequest& midi_export_request, const std::string& shown_name) {
    // Each choice is only recorded; if several are chosen in one frame, the last write wins.
    if (sidebar_menu_item("Load Preset...", false)) preset_action = {PresetAction::Load, channel};
    if (sidebar_menu_item("Save Preset...", false)) preset_action = {PresetAction::Save, channel};
    ImGui::Separator();
    // `pending` set to 1 marks the export for carry_out_sidebar_requests.
    if (sidebar_menu_item("Export MIDI...", false)) midi_export_request = {1, channel};
    ImGui::Separator();
    if (sidebar_menu_item(RENAME_MENU_ITEM, true)) start_rename(ui.memory, channel, shown_name);
}

void sidebar_body(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                  MidiExportRequest& midi_export_request, PresetAction& preset_action) {
    sidebar_title(state);
    spacing(4.f);
    ui_scale_selector(ui, state);
    sidebar_separator(6.f);
    song_file_menu(ui, state, setter);
    sidebar_message_line(ui.memory, state);
    sidebar_separator(6.f);
    sidebar_separator(6.f);

    // PushID(c) gives each row its own id scope, so the identical button labels on the eight rows
    // do not collide.
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        const std::string name = shown_channel_name(state, c);
        ImGui::PushID(int(c));
        channel_row_buttons(ui, state, c, midi_export_request);
        // While this channel is being renamed, the edit field replaces the name button, so that
        // button and its menu are not drawn.
        if (renaming_channel(ui.memory) == c) {
            channel_rename_field(ui.memory, state, c);
        } else {
            name_button(ui, state, c, selected_channel, name, midi_export_request, preset_action);
        }
        ImGui::PopID();
        spacing(4.f);
    }
}

}  // namespace varek
