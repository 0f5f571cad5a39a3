#pragma once
// Puts a stored project back into the running instrument for undo and redo:
// what a project load restores (parameters, sample paths, patterns, song,
// pattern chain, names), and besides that the slice markers and the samples
// themselves. A slot whose path changed gets that file decoded and sent to
// the engine; when it cannot be (no path, or the file no longer reads) the
// slot keeps the path of the audio the engine still plays, so a later save
// never names audio that is not loaded.
//
// Threads: GUI thread (it decodes the changed samples there).

#include "editor/editor_state.h"
#include "editor/sample_slot_load.h"
#include "framework/params/param_setter.h"
#include "project/save_file.h"

namespace varek {

void restore_project(EditorState& state, ParamSetter& setter, const VarekSaveFile& file,
                     const SampleFileDecoder& decode = load_audio_mono);

}  // namespace varek
