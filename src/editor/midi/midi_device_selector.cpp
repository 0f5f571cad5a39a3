/*
 * Draws the MIDI header row on one line: a CC window toggle, the device drop-down, a refresh
 * button and, when the device view carries an error, a warning label. The drop-down's label and
 * its selected item both come from the device name in midi_device_view. Picking an item or
 * refreshing does not touch that view; it hands the change to the editor state through
 * choose_midi_device, choose_no_midi_device or refresh_midi_port_names.
 */
#include "editor/midi/midi_device_selector.h"

#include <imgui.h>

#include <string>

#include "editor/editor_windows.h"
#include "editor/look/header_style.h"
#include "editor/look/pattern_style.h"
#include "editor/midi/midi_device_choice.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr float DEVICE_MENU_WIDTH = 110.f;

void learn_window_button(EditorContext& ui) {
    const GuiId open_id = gui_id(MIDI_CC_WINDOW_OPEN);
    // The window's open flag lives in the context's memory under this id and is false until first
    // set; each click flips it.
    const bool open = ui.memory.get(open_id, false);
    ButtonLook look = toggle_look(open, HEADER_ACCENT, ImVec2(28.f, 20.f));
    look.text_size = 10.f;
    if (styled_button("CC##midi_learn", look)) ui.memory.set(open_id, !open);
    hover_text("MIDI CC Learn");
}

bool menu_item(const std::string& text, bool selected) {
    const bool clicked = ImGui::Selectable(text.c_str(), selected);
    record_last_item("combo_item", text, text);
    return clicked;
}

// Runs only while the drop-down is open, inside its window.
void midi_device_items(EditorState& state, const std::string& current) {
    // Passes whether the drop-down's window appears this frame, which is true on the frame it was
    // just opened.
    const MidiPortNames ports = midi_menu_port_names(state, ImGui::IsWindowAppearing());
    // An empty current name marks the none entry as the selected one.
    if (menu_item("-- none --", current.empty())) choose_no_midi_device(state);
    if (!ports.unavailable.empty()) {
        styled_label(NO_MIDI_SYSTEM_TEXT, HEADER_TITLE_GREY);
        hover_text(ports.unavailable.c_str());
    }
    for (std::size_t i = 0; i < ports.names.size(); ++i) {
        // Pushing the index keeps item ids distinct when two ports share a name.
        ImGui::PushID(int(i));
        if (menu_item(ports.names[i], ports.names[i] == current)) choose_midi_device(state, ports.names[i]);
        ImGui::PopID();
    }
}

}  // namespace

void midi_device_selector(EditorContext& ui, EditorState& state) {
    learn_window_button(ui);

    const MidiDeviceView device = midi_device_view(state);
    const std::string shown = shown_device_name(device.device_name);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(combo_width(DEVICE_MENU_WIDTH));
    // EndCombo may be called only when BeginCombo returned true, hence the check below.
    const bool open = ImGui::BeginCombo("##midi_device", shown.c_str());
    record_last_item("combo", "##midi_device", shown);
    if (open) {
        midi_device_items(state, device.device_name);
        ImGui::EndCombo();
    }

    ImGui::SameLine();
    ButtonLook refresh;
    refresh.min_size = ImVec2(18.f, 20.f);
    refresh.text_size = 11.f;
    if (styled_button("⟳##midi_refresh", refresh)) refresh_midi_port_names(state);
    hover_text("Refresh MIDI device list");

    if (device.error) {
        ImGui::SameLine();
        styled_label("⚠", HEADER_ERROR_RED, 11.f);
        hover_text(device.error->c_str());
    }
}

}  // namespace varek
