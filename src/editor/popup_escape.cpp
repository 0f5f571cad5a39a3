#include "editor/popup_escape.h"

#include <imgui_internal.h>

#include <algorithm>
#include <vector>

#include "widgets/widgets.h"

namespace varek {
namespace {

// Set in the frames whose Escape closed one of ImGui's popups or chose a window.
const GuiId ESCAPE_TAKEN = gui_id("escape_closed_popup");
const GuiId ESCAPE_WINDOWS = gui_id("escape_windows");
// Where the pointer rested when Escape closed a sub-menu.
const GuiId RESTING_POINTER = gui_id("escape_resting_pointer");

// The windows that offered themselves to Escape, this frame and the last,
// and the one this frame's Escape closes (0: none).
struct EscapeWindows {
    std::vector<GuiId> offered;
    std::vector<GuiId> last_frame;
    GuiId target = 0;
};

bool escape_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) &&
           !widget::text_field_has_keyboard();
}

// A menu's heading opens its sub-menu whenever the pointer is on it, so
// after Escape closed a sub-menu nothing is hovered until the pointer moves
// or a button goes down: ImGui's own rule after keyboard navigation, which
// it forgets by the next frame when navigation is off.
void keep_hover_off_while_the_pointer_rests(GuiMemory& memory, ImGuiContext& g) {
    const ImVec2* rest = memory.find<ImVec2>(RESTING_POINTER);
    if (rest == nullptr) return;
    const bool moved = g.IO.MousePos.x != rest->x || g.IO.MousePos.y != rest->y;
    if (moved || ImGui::IsAnyMouseDown()) {
        memory.remove(RESTING_POINTER);
        return;
    }
    g.NavDisableMouseHover = true;
}

void close_innermost_imgui_popup(GuiMemory& memory, ImGuiContext& g) {
    const ImGuiWindow* innermost = g.OpenPopupStack.back().Window;
    const bool sub_menu = innermost != nullptr && (innermost->Flags & ImGuiWindowFlags_ChildMenu) != 0;
    ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
    if (!sub_menu) return;
    memory.set(RESTING_POINTER, g.IO.MousePos);
    g.NavDisableMouseHover = true;
}

// The front-most window shown in the last frame that offered itself.
GuiId front_most_offered(const ImGuiContext& g, const std::vector<GuiId>& offered) {
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* window = g.Windows[i];
        if (!window->WasActive || (window->Flags & ImGuiWindowFlags_ChildWindow) != 0) continue;
        if (std::find(offered.begin(), offered.end(), window->ID) != offered.end()) return window->ID;
    }
    return 0;
}

}  // namespace

bool close_innermost_popup_on_escape(GuiMemory& memory) {
    memory.remove(ESCAPE_TAKEN);
    EscapeWindows& windows = memory.get_or_insert<EscapeWindows>(ESCAPE_WINDOWS);
    windows.last_frame.swap(windows.offered);
    windows.offered.clear();
    windows.target = 0;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    keep_hover_off_while_the_pointer_rests(memory, g);
    if (!escape_pressed()) return false;
    if (g.OpenPopupStack.Size > 0) {
        close_innermost_imgui_popup(memory, g);
    } else {
        windows.target = front_most_offered(g, windows.last_frame);
        if (windows.target == 0) return false;
    }
    memory.set(ESCAPE_TAKEN, true);
    return true;
}

bool escape_free_for_popup(const GuiMemory& memory) {
    return escape_pressed() && !memory.contains(ESCAPE_TAKEN);
}

bool escape_closes_window(GuiMemory& memory, GuiId window) {
    EscapeWindows& windows = memory.get_or_insert<EscapeWindows>(ESCAPE_WINDOWS);
    // Once per frame, also where no frame start empties the list (a panel
    // drawn on its own).
    if (std::find(windows.offered.begin(), windows.offered.end(), window) == windows.offered.end())
        windows.offered.push_back(window);
    return window != 0 && window == windows.target;
}

bool escape_closes_current_window(GuiMemory& memory) {
    return escape_closes_window(memory, ImGui::GetCurrentWindow()->ID);
}

}  // namespace varek
