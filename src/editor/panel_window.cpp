/*
 * Opens each panel as a borderless ImGui window pinned to its rectangle. begin_panel pushes the
 * frame's style only around Begin, so widgets inside keep the normal style, then draws the
 * optional edge line. end_panel closes the window, and keep_behind moves named panel windows to
 * the back of the display order.
 */
#include "editor/panel_window.h"

#include <imgui_internal.h>

#include <algorithm>
#include <iterator>

#include "editor/theme.h"

namespace varek {
namespace {

constexpr ImGuiWindowFlags PANEL_FLAGS =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoFocusOnAppearing;

// A 1-point line lying just inside the panel along `edge`.
void draw_separator(PanelEdge edge) {
    if (edge == PanelEdge::None) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetWindowPos();
    const ImVec2 max(min.x + ImGui::GetWindowWidth(), min.y + ImGui::GetWindowHeight());
    const ImU32 colour = im_colour(PANEL_SEPARATOR);
    // Clips to the whole window rectangle without intersecting the current clip, so a line on the
    // window's very edge is not cut off.
    draw->PushClipRect(min, max, false);
    switch (edge) {
        case PanelEdge::Left:
            // The half-point offset centres the 1-point line on a pixel column or row just inside
            // the window.
            draw->AddLine(ImVec2(min.x + 0.5f, min.y), ImVec2(min.x + 0.5f, max.y), colour);
            break;
        case PanelEdge::Top:
            draw->AddLine(ImVec2(min.x, min.y + 0.5f), ImVec2(max.x, min.y + 0.5f), colour);
            break;
        case PanelEdge::Right:
            draw->AddLine(ImVec2(max.x - 0.5f, min.y), ImVec2(max.x - 0.5f, max.y), colour);
            break;
        case PanelEdge::None:
            break;
    }
    draw->PopClipRect();
}

}  // namespace

void begin_panel(const char* id, const PanelRect& rect, const PanelFrame& frame) {
    // ImGui reads a zero size as "fit the content"; a panel squeezed to
    // nothing keeps one point instead.
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(std::max(rect.width, 1.f), std::max(rect.height, 1.f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, frame.margin);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    // A 1 x 1 minimum lets a squeezed panel keep the small size set above instead of being held to
    // the style's minimum.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.f, 1.f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(frame.fill));
    ImGui::Begin(id, nullptr, PANEL_FLAGS);
    ImGui::PopStyleColor();
    // Four pops for the four pushes; Begin has already read these values.
    ImGui::PopStyleVar(4);
    draw_separator(frame.separator);
}

void end_panel() {
    ImGui::End();
}

void keep_behind(std::initializer_list<const char*> back_to_front) {
    // Walks the list backwards: for {a, b}, b goes to the back first and then a goes behind it. A
    // name with no window yet is skipped.
    for (auto it = std::rbegin(back_to_front); it != std::rend(back_to_front); ++it) {
        if (ImGuiWindow* window = ImGui::FindWindowByName(*it)) ImGui::BringWindowToDisplayBack(window);
    }
}

}  // namespace varek
