/*
 * Resets the style to ImGui's dark theme, then overwrites five fill colours. As a result, any
 * other colour changed earlier is undone on every call.
 */
#include "editor/theme.h"

namespace varek {

void apply_editor_theme(ImGuiStyle& style) {
    ImGui::StyleColorsDark(&style);
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_WindowBg] = im_colour_vec(WINDOW_FILL);
    colours[ImGuiCol_FrameBg] = im_colour_vec(WIDGET_FILL);
    colours[ImGuiCol_FrameBgHovered] = im_colour_vec(WIDGET_HOVERED_FILL);
    colours[ImGuiCol_FrameBgActive] = im_colour_vec(WIDGET_ACTIVE_FILL);
    colours[ImGuiCol_PopupBg] = im_colour_vec(POPUP_FILL);
}

}  // namespace varek
