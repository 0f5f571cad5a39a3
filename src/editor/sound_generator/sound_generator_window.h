#pragma once
// The "ElevenLabs Sound Generator" window's content: the prompt, the
// generation settings and the service settings.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// GUI thread, while the window is open.
void sound_generator_window(EditorContext& ui, EditorState& state);

}  // namespace varek
