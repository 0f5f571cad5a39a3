#pragma once
// Where the sidebar and the pattern toolbar start their file dialogs: opening a song or a channel
// patch (the text comes back through `file_results`), saving a song, a patch
// or a MIDI file (the dialog asks for the path and writes the payload).
//
// Threads: GUI thread; each dialog runs on a thread of its own.

#include <cstddef>
#include <string>

#include "editor/editor_state.h"

namespace varek {

void start_open_song_dialog(EditorState& state);
void start_open_patch_dialog(EditorState& state, std::size_t channel);
void start_save_song_dialog(EditorState& state, std::string project_text);
void start_save_patch_dialog(EditorState& state, std::string patch_text);
void start_save_song_midi_dialog(EditorState& state, std::string midi_bytes);
void start_save_channel_midi_dialog(EditorState& state, std::string file_name, std::string midi_bytes);

}  // namespace varek
