#pragma once
// Escape closes the innermost popup or menu: ImGui's own (drop-down lists,
// context menus such as the song block's and the channel's, menus and their
// sub-menus, one level per press) and the pattern editor's popups below
// their anchors. ImGui closes its popups on Escape only with keyboard
// navigation, which the editor leaves off, so the frame does it here, once,
// before any panel draws; Escape typed into a text field is the field's.
//
// Threads: GUI thread, inside a frame.

#include "editor/gui_memory.h"

namespace varek {

// Once per frame, before the panels. Closes the innermost of ImGui's open
// popups when Escape was pressed this frame and no text field has the
// keyboard; true when it closed one.
bool close_innermost_popup_on_escape(GuiMemory& memory);

// Whether this frame's Escape is still free for a popup of the editor's own
// (pressed, not typed into a text field, and not taken by an ImGui popup).
bool escape_free_for_popup(const GuiMemory& memory);

}  // namespace varek
