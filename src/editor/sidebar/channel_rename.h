#pragma once
// Renaming a channel in the sidebar: a double-click on its name (or the
// menu's "Rename...") swaps the name button for a text field until Escape
// cancels, or Enter or a click elsewhere commits. One channel at a time;
// what is being typed lives in the GUI memory and goes with the window.
//
// Threads: GUI thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "editor/gui_memory.h"

namespace varek {

// What the rename field's frame decided: Escape wins over Enter or a lost
// focus in the same frame.
enum class RenameOutcome { Editing, Cancel, Commit };
RenameOutcome rename_outcome(bool escape_pressed, bool enter_pressed, bool focus_lost);

// Any thread. The name a commit stores: the text trimmed of white space at
// both ends, or "Ch n" (n = channel + 1) when nothing is left.
std::string committed_channel_name(std::string_view text, std::size_t channel);

// The channel being renamed, if any, and its text.
std::optional<std::size_t> renaming_channel(const GuiMemory& memory);
std::string& rename_text(GuiMemory& memory);

// Starts renaming `channel` from `name`, replacing any rename in progress.
void start_rename(GuiMemory& memory, std::size_t channel, std::string_view name);

// Carries out `outcome` for `channel`: a commit stores the name (unless the
// names' lock was abandoned); a cancel or a commit ends the rename.
void finish_rename(GuiMemory& memory, EditorState& state, std::size_t channel, RenameOutcome outcome);

// The field itself, drawn in place of the name button.
void channel_rename_field(GuiMemory& memory, EditorState& state, std::size_t channel);

}  // namespace varek
