#pragma once
// One line under the sidebar's song row telling why the last file action
// did nothing: a refused or unreadable song, preset or patch, a project that
// could not be written (kept in the GUI memory until the next file action
// succeeds or the window closes), else the file dialogs' notice (a failed
// save, no dialog program) and the sample loader's (the files of an opened
// song or restored state that did not load), one under the other. A click on
// the line, or New Song, dismisses them all.
//
// The newest answer is the one shown: a line of the sidebar's own dismisses
// the dialogs' notice, and a later notice or good save of the dialogs puts
// the sidebar's line out of date.
//
// Threads: GUI thread.

#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "editor/gui_memory.h"

namespace varek {

// Shows `text` (and prints it on standard error).
void show_sidebar_message(GuiMemory& memory, EditorState& state, std::string text);
void clear_sidebar_message(GuiMemory& memory);
// The sidebar's own line, if any and not out of date.
std::optional<std::string> sidebar_message(const GuiMemory& memory, const EditorState& state);

// Everything the line shows goes: a click on it, and a new song, after
// which none of it applies any more.
void dismiss_sidebar_notices(GuiMemory& memory, EditorState& state);

// The text the line shows now, if any.
std::optional<std::string> shown_sidebar_message(const GuiMemory& memory, const EditorState& state);

// Draws the line, when there is one, wrapped to the sidebar's width.
void sidebar_message_line(GuiMemory& memory, EditorState& state);

}  // namespace varek
