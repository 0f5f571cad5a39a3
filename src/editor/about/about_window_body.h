#pragma once
// The about window's content: the logo, the product's name and version, its
// links and "Close".

#include "editor/editor_context.h"
#include "widgets/rgba.h"

namespace varek {

// GUI thread, while the window is open. True on the frame "Close" was clicked.
bool about_window_body(EditorContext& ui, Rgba accent);

}  // namespace varek
