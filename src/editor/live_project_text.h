#pragma once
// The live project's text as the editor needs it: for an undo step (its
// compressed parts, with the draw routing) and for a song save (the whole
// text). Both come from the editor's project text cache, brought up to date
// first, so only what changed since the last time is written again.
//
// Threads: GUI thread.

#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "project/project_snapshot.h"
#include "util/result.h"

namespace varek {

// None when the text cannot be written (out of memory).
std::optional<ProjectSnapshot> live_project_snapshot(EditorState& state);

// What an undo step keeps of the live editor: the project text and the draw
// routing. None when the text cannot be written (out of memory).
std::optional<UndoSnapshot> live_undo_snapshot(EditorState& state);

// The same bytes as serialize_project; fails only when out of memory.
Result<std::string> live_project_text(EditorState& state);

}  // namespace varek
