#pragma once
// The "ElevenLabs Sound Generator" window's content: a tab row (Sound FX,
// Settings, and a sign-up link), then the chosen tab. The frame around it
// (title, size, close button, taking the workers' results) is
// editor_windows.cpp's.

#include <string_view>

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// Where "Sign up ElevenLabs" leads.
inline constexpr std::string_view ELEVENLABS_SIGN_UP_URL = "https://elevenlabs.io/sign-up";

// GUI thread, while the window is open.
void sound_generator_window(EditorContext& ui, EditorState& state);

// GUI thread. The two tabs' bodies.
void sound_fx_tab(EditorContext& ui, EditorState& state);
void sound_generator_settings_tab(EditorContext& ui, SoundGeneratorState& generator);

}  // namespace varek
