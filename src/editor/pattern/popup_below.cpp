#include "editor/pattern/popup_below.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

namespace varek {
namespace {

constexpr ImGuiWindowFlags POPUP_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize;

const GuiId OPEN_POPUP = gui_id("pattern_open_popup");

bool contains(ImVec2 min, ImVec2 max, ImVec2 p) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

// A press of any button in this frame outside the popup's window and the anchor.
bool pressed_outside(const ImGuiWindow* window, ImVec2 anchor_min, ImVec2 anchor_max) {
    const ImGuiIO& io = ImGui::GetIO();
    for (int button = 0; button < 3; ++button) {
        if (!io.MouseClicked[button]) continue;
        const ImVec2 at = io.MouseClickedPos[button];
        const bool in_popup =
            window != nullptr && window->WasActive &&
            contains(window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y), at);
        if (!in_popup && !contains(anchor_min, anchor_max, at)) return true;
    }
    return false;
}

}  // namespace

void open_popup(GuiMemory& memory, GuiId id) {
    memory.set(OPEN_POPUP, id);
}

void close_popup(GuiMemory& memory) {
    memory.remove(OPEN_POPUP);
}

bool popup_is_open(const GuiMemory& memory, GuiId id) {
    const GuiId* open = memory.find<GuiId>(OPEN_POPUP);
    return open != nullptr && *open == id;
}

bool begin_popup_below(GuiMemory& memory, GuiId id, ImVec2 anchor_min, ImVec2 anchor_max, float min_width) {
    if (!popup_is_open(memory, id)) return false;
    char name[32];
    std::snprintf(name, sizeof(name), "##popup_%08x", static_cast<unsigned>(id));
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) ||
        pressed_outside(ImGui::FindWindowByName(name), anchor_min, anchor_max)) {
        close_popup(memory);
        return false;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = std::max(min_width, anchor_max.x - anchor_min.x - 2.f * style.WindowPadding.x);
    ImGui::SetNextWindowPos(ImVec2(anchor_min.x, anchor_max.y));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.f), ImVec2(FLT_MAX, FLT_MAX));
    ImGui::Begin(name, nullptr, POPUP_FLAGS);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return true;
}

void end_popup_below() {
    ImGui::End();
}

}  // namespace varek
