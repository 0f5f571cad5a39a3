#pragma once
// The pattern editor, in the upper 300 points of the bottom panel: the
// selected channel's pattern with its toolbar, step tools, lanes and grid,
// or the song view while song mode is on.

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread, every frame, inside the pattern editor's region.
void pattern_editor_panel(EditorContext& ui, EditorState& state, ParamSetter& setter,
                          std::size_t& selected_channel);

}  // namespace varek
