#pragma once
// The sidebar's song row: New Song, Open Song, Save Song and the song's MIDI
// export, one glyph button each with a hover text.
//
// Threads: GUI thread, inside the sidebar.

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

inline constexpr const char* NEW_SONG_LABEL = "\U0001F4C4##new_song";    // 📄
inline constexpr const char* OPEN_SONG_LABEL = "\U0001F4C2##open_song";  // 📂
inline constexpr const char* SAVE_SONG_LABEL = "\U0001F4BE##save_song";  // 💾
inline constexpr const char* SONG_MIDI_LABEL = "\U0001F3B5##song_midi";  // 🎵

// Save Song's work before the dialog: the live project's text, or the
// reason it could not be written (then nothing is saved).
Result<std::string> song_save_text(EditorState& state);

void song_file_menu(EditorContext& ui, EditorState& state, ParamSetter& setter);

}  // namespace varek
