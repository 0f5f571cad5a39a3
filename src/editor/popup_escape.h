#pragma once
// Escape closes the innermost popup, menu or window, one per press: first
// ImGui's own popups (drop-down lists, context menus such as the song
// block's and the channel's, menus and their sub-menus, one level per
// press), then the front-most of the editor's windows that offer themselves
// to Escape (the pattern editor's popups below their anchors, the floating
// windows). ImGui closes its popups on Escape only with keyboard navigation,
// which the editor leaves off, so the frame does it here, once, before any
// panel draws; Escape typed into a text field is the field's.
//
// A sub-menu opens when the pointer rests on its heading; one that Escape
// closed stays closed until the pointer moves, as ImGui does after keyboard
// navigation, so the next press reaches the menu around it.
//
//     ImGui::Begin("Export Audio", &open, flags);
//     if (escape_closes_current_window(memory)) open = false;
//
// Threads: GUI thread, inside a frame.

#include "editor/gui_memory.h"

namespace varek {

// Once per frame, before the panels. When Escape was pressed this frame
// and no text field has the keyboard: closes the innermost of ImGui's open
// popups, or else picks the front-most window that offered itself in the
// last frame (escape_closes_window answers for it). True when either was
// done.
bool close_innermost_popup_on_escape(GuiMemory& memory);

// Whether this frame's Escape is still free for something of the editor's
// own (pressed, not typed into a text field, and not taken by a popup or
// window above).
bool escape_free_for_popup(const GuiMemory& memory);

// Every frame a window that Escape may close is shown (`window` is its
// ImGui window id): offers it for the next frames, and says whether this
// frame's Escape closes it.
bool escape_closes_window(GuiMemory& memory, GuiId window);
// The same for the window being drawn, right after its Begin.
bool escape_closes_current_window(GuiMemory& memory);

}  // namespace varek
