#pragma once
// The product logo as a texture, shared by every picture that shows it (the
// channel panel, its spectrogram column, the about window).
//
// Threads: GUI thread, inside a frame.

#include <cstdint>
#include <string_view>

#include "framework/gui/plugin_editor.h"

namespace varek {

inline constexpr std::string_view LOGO_TEXTURE = "varek_logo";

// The logo's texture (200 × 214), decoded from the embedded PNG on first use
// and kept by the window until it closes; 0 when it cannot be decoded or
// there is nothing to draw on (headless). A failed load is tried again on
// the next call.
std::uintptr_t logo_texture(EditorFrameContext& frame);

}  // namespace varek
