#pragma once
// The sidebar's content, top to bottom: the "VAReK" title (a click opens
// the about window), the zoom row, the song row, and the eight channels,
// each a row of mute, solo, clip and MIDI buttons above its name. A click on
// a name selects the channel, a double-click renames it, a right-click opens
// its menu (load or save its patch, export its MIDI, rename).
//
// Threads: GUI thread, inside the left panel.

#include <cstddef>
#include <string>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "editor/sidebar/sidebar_requests.h"
#include "framework/params/param_setter.h"

namespace varek {

inline constexpr const char* SIDEBAR_TITLE = "VAReK";
inline constexpr const char* RENAME_MENU_ITEM = "\u270F Rename...";  // ✏

// Any thread. The name shown for `channel`: the stored one, or "Ch n" when
// the names' lock was abandoned.
std::string shown_channel_name(EditorState& state, std::size_t channel);

// The label of channel `channel`'s name button: its name, with an id of its own.
std::string channel_name_label(const std::string& name, std::size_t channel);

void sidebar_body(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                  MidiExportRequest& midi_export_request, PresetAction& preset_action);

// The items of a channel's right-click menu.
void channel_context_menu(EditorContext& ui, PresetAction& preset_action, std::size_t channel,
                          MidiExportRequest& midi_export_request, const std::string& shown_name);

}  // namespace varek
