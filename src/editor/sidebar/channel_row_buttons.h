#pragma once
// The four small buttons above each channel's name in the sidebar: mute,
// solo, clip launch and the channel's MIDI export.
//
// Threads: GUI thread, inside the sidebar.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "editor/sidebar/sidebar_requests.h"
#include "widgets/rgba.h"

namespace varek {

// How the clip button shows a channel's clip switches (enabled, queued:
// 0 nothing, 1 start queued, 2 stop queued) and what its hover text says.
struct ClipButtonLook {
    std::string_view glyph;  // "■" stopped, "▶" playing or queued to start
    Rgba text;
    Rgba fill;
    // The hover text before "[Shift+n]"; empty when a click changes nothing.
    std::string_view action;
};

// Any thread.
ClipButtonLook clip_button_look(bool enabled, std::uint8_t queued);

// Any thread. The hover texts of channel `channel` (0..7): "Mute channel 3
// [Ctrl+3]", "Solo channel 3 [Alt+3]", the clip's, "Save channel 3 pattern
// as MIDI file".
std::string mute_button_tooltip(std::size_t channel);
std::string solo_button_tooltip(std::size_t channel);
std::string clip_button_tooltip(const ClipButtonLook& look, std::size_t channel);
std::string midi_button_tooltip(std::size_t channel);

// One row of the four buttons for `channel`. Mute and solo toggle their
// switches; the clip button launches the clip as Shift+n does; the note
// button asks for the channel's MIDI export.
void channel_row_buttons(EditorContext& ui, EditorState& state, std::size_t channel,
                         MidiExportRequest& midi_export_request);

}  // namespace varek
