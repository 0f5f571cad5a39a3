#pragma once
// The floating windows the frame shows after the panels, each while its
// flag is set: "Pattern Automation Editor", "ElevenLabs Sound Generator",
// "MIDI CC Learn" and the about window over a dimmed editor. Their bodies
// are the panels of their own files; these functions place and frame them
// and keep their open flags.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// Ids of the values the windows keep in the GUI memory.
inline constexpr const char* MIDI_CC_WINDOW_OPEN = "midi_cc_window";
// The window that dims the editor under the about window.
inline constexpr const char* ABOUT_DIM_WINDOW_ID = "about_dim";

// GUI thread, every frame, in this order.
void automation_window(EditorContext& ui, EditorState& state);
void sound_generator_window_frame(EditorContext& ui, EditorState& state);
void midi_cc_window(EditorContext& ui, EditorState& state);
void about_window(EditorContext& ui, EditorState& state);

// GUI thread. At most one waiting result of each text-to-sound job taken
// into the window's status fields (a closed window leaves them waiting).
void take_sound_generator_results(SoundGeneratorState& generator);

}  // namespace varek
