#include "editor/channel/routing_view.h"

#include <imgui.h>

#include "widgets/rgba.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba ERROR_TEXT{255, 120, 120, 255};

}  // namespace

void routing_view(EditorContext& ui, EditorState& state, const BridgeStatus& status) {
    (void)ui;
    ImGui::Dummy(ImVec2(0.f, 8.f));
    ImGui::TextUnformatted("Draw Routing");
    ImGui::SameLine();
    if (widget::button("Back##routing_view") && state.kalidraw)
        state.kalidraw->send(bridge_request::HidePanel{});
    ImGui::Separator();
    if (status.error) {
        ImGui::TextColored(im_colour_vec(ERROR_TEXT), "%s", status.error->c_str());
        ImGui::Dummy(ImVec2(0.f, 4.f));
    }
}

}  // namespace varek
