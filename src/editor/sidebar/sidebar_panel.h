#pragma once
// The left panel: the product title, the zoom buttons, the channel list with
// its names and switches, and the song and preset menus. Around the drawing
// it does the sidebar's file work: it applies what the open dialogs sent
// back (a song, a MicroTonic preset, a channel patch) and carries out the
// MIDI export or patch load or save the body asked for in this frame.

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "editor/sample_slot_load.h"
#include "editor/sidebar/sidebar_requests.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread, every frame, inside the left panel. A click on a channel row
// selects it through `selected_channel` (0..7).
void sidebar_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel);

// GUI thread. Takes every file result already waiting, without blocking, and
// applies each in arrival order. A refused file leaves its reason in the
// sidebar's message line. Returns how many were taken.
std::size_t apply_file_results(EditorContext& ui, EditorState& state, ParamSetter& setter,
                               const SampleFileDecoder& decode = {});

// GUI thread. The requests the body raised in this frame: a line on standard
// output when a patch action is set, the channel's MIDI export, then the
// patch load or save.
void carry_out_sidebar_requests(EditorState& state, const MidiExportRequest& midi_export_request,
                                const PresetAction& preset_action);

}  // namespace varek
