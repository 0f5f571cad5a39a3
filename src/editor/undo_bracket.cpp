#include "editor/undo_bracket.h"

#include <imgui.h>

#include "editor/undo/undo_steps.h"

namespace varek {
namespace {

bool any_button_pressed() {
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button) {
        if (ImGui::IsMouseClicked(button)) return true;
    }
    return false;
}

bool any_button_released() {
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button) {
        if (ImGui::IsMouseReleased(button)) return true;
    }
    return false;
}

}  // namespace

void undo_bracket_open(EditorContext& ui, EditorState& state, const ShortcutOutcome& shortcuts) {
    (void)ui;
    // A press in the frame of an undo or redo starts no gesture: the step it
    // would record at its release would be the undo itself.
    if (shortcuts.undo_or_redo) return;
    if (any_button_pressed()) begin_gesture(state);
}

void undo_bracket_close(EditorContext& ui, EditorState& state) {
    (void)ui;
    if (any_button_released()) end_gesture(state);
}

}  // namespace varek
