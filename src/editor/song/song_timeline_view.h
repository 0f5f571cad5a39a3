#pragma once
// The song timeline, shown in the bottom panel in place of the pattern
// editor while song mode is on: a header with the ADD buttons, Chain+ and
// CLEAR ALL, then the song's blocks in a row that scrolls sideways, each
// with its context menu (Edit Automation, Remove from Song). It keeps
// nothing between frames; what its clicks do lives in song_timeline_edits.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// GUI thread, every frame while song mode is on.
void song_timeline_view(EditorContext& ui, EditorState& state);

}  // namespace varek
