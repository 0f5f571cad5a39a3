#include "editor/pattern/popup_below.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

#include "editor/popup_escape.h"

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

PopupPlace place_popup(ImVec2 anchor_min, ImVec2 anchor_max, ImVec2 size, ImVec2 area_min, ImVec2 area_max) {
    PopupPlace place;
    const float below = std::max(area_max.y - anchor_max.y, 0.f);
    const float above = std::max(anchor_min.y - area_min.y, 0.f);
    if (size.y <= below || (size.y > above && below >= above)) {
        place.position.y = anchor_max.y;
        place.max_height = below;
    } else if (size.y <= above) {
        place.position.y = anchor_min.y - size.y;
        place.max_height = above;
    } else {
        place.position.y = area_min.y;
        place.max_height = above;
    }
    place.position.x = std::max(std::min(anchor_min.x, area_max.x - size.x), area_min.x);
    return place;
}

bool begin_popup_below(GuiMemory& memory, GuiId id, ImVec2 anchor_min, ImVec2 anchor_max, float min_width) {
    if (!popup_is_open(memory, id)) return false;
    char name[32];
    std::snprintf(name, sizeof(name), "##popup_%08x", static_cast<unsigned>(id));
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    // Escape is this popup's when it is the front-most thing Escape closes,
    // or when nothing above took it (the popup's first frame).
    const bool escape = escape_closes_window(memory, ImHashStr(name)) || escape_free_for_popup(memory);
    if (escape || pressed_outside(window, anchor_min, anchor_max)) {
        close_popup(memory);
        return false;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = std::max(min_width, anchor_max.x - anchor_min.x - 2.f * style.WindowPadding.x);
    // The size its content asked for last time it was drawn (a window seen
    // for the first time is measured in a hidden frame first).
    ImVec2 size(width, 0.f);
    if (window != nullptr) {
        size.x = std::max(width, window->ContentSizeIdeal.x + 2.f * window->WindowPadding.x);
        size.y = window->ContentSizeIdeal.y + 2.f * window->WindowPadding.y;
    }
    const ImVec2 margin = style.DisplaySafeAreaPadding;
    const ImVec2 area_max(ImGui::GetIO().DisplaySize.x - margin.x, ImGui::GetIO().DisplaySize.y - margin.y);
    PopupPlace place = place_popup(anchor_min, anchor_max, size, margin, area_max);
    if (size.y > place.max_height) {
        // Cut to the room it has, it gets a scroll bar beside its rows.
        size.x += style.ScrollbarSize;
        place = place_popup(anchor_min, anchor_max, size, margin, area_max);
    }
    ImGui::SetNextWindowPos(place.position);
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.f), ImVec2(FLT_MAX, place.max_height));
    ImGui::Begin(name, nullptr, POPUP_FLAGS);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return true;
}

void end_popup_below() {
    ImGui::End();
}

}  // namespace varek
