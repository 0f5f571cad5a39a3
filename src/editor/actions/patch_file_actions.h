#pragma once
// "Load Preset..." and "Save Preset..." of a channel's menu and of the
// pattern toolbar: a channel patch file holds layer A of one channel.
//
// Threads: GUI thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "util/result.h"

namespace varek {

// Applies the text of a picked patch file to layer A of `channel` (0..7):
// our drum-patch JSON, else a MicroTonic or loose key/value patch. Refused,
// changing nothing, when the text is binary or is JSON that does not read as
// a patch, or holds no setting at all; the error says why.
Result<void> apply_patch_text(EditorState& state, ParamSetter& setter, std::string_view text,
                              std::size_t channel);

// The drum-patch file text of layer A of `channel`.
std::string channel_patch_text(EditorState& state, std::size_t channel);

}  // namespace varek
