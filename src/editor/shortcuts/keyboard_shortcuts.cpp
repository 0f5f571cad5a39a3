#include "editor/shortcuts/keyboard_shortcuts.h"

namespace varek {

bool shortcut_key_event(GuiMemory& memory, const EditorKeyEvent& event) {
    // No shortcut is bound yet: every key goes on to ImGui.
    (void)memory;
    (void)event;
    return false;
}

ShortcutOutcome keyboard_shortcuts(EditorContext& ui, EditorState& state, ParamSetter& setter,
                                   std::size_t& selected_channel) {
    (void)ui;
    (void)state;
    (void)setter;
    (void)selected_channel;
    return {};
}

}  // namespace varek
