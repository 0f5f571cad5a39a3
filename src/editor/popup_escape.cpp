#include "editor/popup_escape.h"

#include <imgui_internal.h>

#include "widgets/widgets.h"

namespace varek {
namespace {

// Set in the frames whose Escape closed one of ImGui's popups.
const GuiId ESCAPE_TAKEN = gui_id("escape_closed_popup");

bool escape_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) &&
           !widget::text_field_has_keyboard();
}

}  // namespace

bool close_innermost_popup_on_escape(GuiMemory& memory) {
    memory.remove(ESCAPE_TAKEN);
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!escape_pressed() || g.OpenPopupStack.Size == 0) return false;
    ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
    memory.set(ESCAPE_TAKEN, true);
    return true;
}

bool escape_free_for_popup(const GuiMemory& memory) {
    return escape_pressed() && !memory.contains(ESCAPE_TAKEN);
}

}  // namespace varek
