#pragma once
// One line under the sidebar's song row telling why the last file action
// did nothing: a refused song, preset or patch, a project that could not be
// written. It stays until the next file action succeeds or the window
// closes (it lives in the GUI memory).
//
// Threads: GUI thread.

#include <optional>
#include <string>

#include "editor/gui_memory.h"

namespace varek {

void show_sidebar_message(GuiMemory& memory, std::string text);
void clear_sidebar_message(GuiMemory& memory);
std::optional<std::string> sidebar_message(const GuiMemory& memory);

// Draws the line, when there is one, wrapped to the sidebar's width.
void sidebar_message_line(GuiMemory& memory);

}  // namespace varek
