/*
 * Draws the routing panel from top to bottom: a gap, the title row with its Back button, a
 * separator, the bridge's last error in the error colour when there is one, and then the editing
 * area. routing_view wraps the bridge in a sender that drops requests while no bridge exists, and
 * every part sends through it. The editing area only tries the configuration's lock and edits the
 * locked copy in place through the rows. After the rows it sends one whole copy if any control set
 * `changed`.
 */
#include "editor/channel/routing_view.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "editor/channel/routing_edits.h"
#include "editor/channel/routing_rows.h"
#include "widgets/rgba.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float TOP_GAP = 8.f;
constexpr float ERROR_GAP = 4.f;
constexpr float SELECTOR_GAP = 6.f;
constexpr float ROWS_GAP = 4.f;
constexpr float ROUTING_TITLE_SIZE = 16.f;

void routing_gap(float points) {
    ImGui::Dummy(ImVec2(0.f, points));
}

}  // namespace

// Hover text is checked before the early return, so it shows on every frame the button is hovered.
// A click asks the bridge to hide the panel and requests a repaint.
void routing_back_button(EditorContext& ui, const BridgeSend& send) {
    const bool clicked = widget::button("Back##routing_view");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Return to VAReK channel editor");
    if (!clicked) return;
    send(bridge_request::HidePanel{});
    ui.frame.request_repaint();
}

void draw_routing_header(EditorContext& ui, const BridgeSend& send) {
    // The row's top is saved so that Back can be placed against it after SameLine.
    const float row_top = ImGui::GetCursorPosY();
    float title_height = 0.f;
    in_font(FontFace::Bold, ROUTING_TITLE_SIZE, [&] {
        // Measured inside in_font, because the line height depends on the bold 16-point face.
        title_height = ImGui::GetTextLineHeight();
        ImGui::TextUnformatted("Draw Routing");
    });
    record_last_item("label", "Draw Routing", "Draw Routing");
    // Back sits at the right end of the row, centred on the title's height.
    ImGui::SameLine();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button_width = ImGui::CalcTextSize("Back").x + 2.f * style.FramePadding.x;
    const float button_height = ImGui::GetFrameHeight();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - button_width);
    // Example: a 20-point title and a 24-point button give (20 - 24) / 2 = -2, which is clamped to
    // 0, so the button's top stays at the row's top.
    ImGui::SetCursorPosY(row_top + std::max(0.f, (title_height - button_height) * 0.5f));
    routing_back_button(ui, send);
}

void routing_editing_area(Guarded<DrawConfig>& config, const BridgeSend& send) {
    auto lock = config.try_lock();
    if (!lock || lock->abandoned()) return;
    DrawConfig& working = **lock;
    bool changed = false;
    routing_gap(SELECTOR_GAP);
    auto_clear_selector(working, changed);
    routing_gap(ROWS_GAP);
    // The scroll area keeps the whole rest of the panel, however few rows.
    if (ImGui::BeginChild("##draw_routing_rows", ImVec2(0.f, 0.f), false))
        draw_routing_rows(working, changed);
    ImGui::EndChild();
    // Sent only after EndChild, so changes from the selector and from the rows are sent together,
    // at most once per frame.
    if (changed) send(bridge_request::SetDrawConfig{working});
}

void routing_view(EditorContext& ui, EditorState& state, const BridgeStatus& status) {
    // The sender captures `state` by reference, so it must not outlive this call.
    const BridgeSend send = [&state](BridgeRequest request) {
        // A stopped bridge loses the request, which nobody needs to hear of.
        if (state.kalidraw) state.kalidraw->send(std::move(request));
    };
    routing_gap(TOP_GAP);
    draw_routing_header(ui, send);
    ImGui::Separator();
    if (status.error) {
        ImGui::PushStyleColor(ImGuiCol_Text, im_colour(ROUTING_ERROR));
        ImGui::TextUnformatted(status.error->c_str());
        ImGui::PopStyleColor();
        record_last_item("label", *status.error, *status.error);
        routing_gap(ERROR_GAP);
    }
    routing_editing_area(state.draw_config, send);
}

}  // namespace varek
