#pragma once
// One frame of the shell's input handed to ImGui (ImGui's context current):
// the pointer in points, buttons, wheel, keys and typed text. Each key goes
// to the editor's shortcut handler first; a key it consumes never reaches
// ImGui. The undo and redo keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) never reach
// ImGui at all, so a text field never undoes on its own: undo belongs to
// the editor.
//
// Threads: the GUI thread.

#include <functional>
#include <span>

#include "framework/gui/plugin_editor.h"
#include "framework/gui/shell_input.h"

struct ImGuiIO;

namespace varek {

using ShortcutHandler = std::function<bool(const EditorKeyEvent&)>;

// Any thread. Whether `event` is one of the undo and redo keys.
bool is_undo_or_redo_key(const EditorKeyEvent& event);

// The EditorKeyEvent of a key input (its text viewing event.text).
EditorKeyEvent editor_key_event(const ShellInput& event);

// Feeds `frame` into `io`: positions divided by `pixels_per_point`.
void feed_imgui_input(ImGuiIO& io, std::span<const ShellInput> frame, float pixels_per_point,
                      const ShortcutHandler& shortcuts);

}  // namespace varek
