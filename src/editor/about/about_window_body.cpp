#include "editor/about/about_window_body.h"

#include "widgets/widgets.h"

namespace varek {

bool about_window_body(EditorContext& ui, Rgba accent) {
    (void)ui;
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(accent));
    ImGui::TextUnformatted("VAReK");
    ImGui::PopStyleColor();
    return widget::button("Close");
}

}  // namespace varek
