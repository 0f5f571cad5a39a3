#include "editor/undo_bracket.h"

#include <imgui.h>

#include "editor/undo/undo_steps.h"
#include "widgets/widgets.h"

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
    // A take the host's transport ended between frames ends before this
    // frame's press, which is then no part of it.
    follow_take(state);
    // A press in the frame of an undo or redo starts no gesture: the step it
    // would record at its release would be the undo itself. A field typed
    // into goes on from the project the undo put back.
    if (shortcuts.undo_or_redo) {
        restart_typing_step(ui.memory, state);
        return;
    }
    if (any_button_pressed()) begin_gesture(state);
}

void undo_bracket_close(EditorContext& ui, EditorState& state) {
    // Each number or text committed from the keyboard is a step of its own,
    // not part of the next click's.
    const GuiId field = widget::text_field_with_keyboard();
    const GuiId typed = typing_step_field(ui.memory);
    if (typed != 0 && typed != field) end_typing_step(ui.memory, state);
    if (field != 0 && typed != field) begin_typing_step(ui.memory, state, field);
    if (any_button_released()) end_gesture(state);
    // REC or the sequencer switched in this frame: a take starts before the
    // engine records anything of it.
    follow_take(state);
}

}  // namespace varek
