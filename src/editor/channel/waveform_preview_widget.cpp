/*
 * Reserves a fixed-size hover-only item at the cursor, draws the preview clipped to it when
 * visible, records the item with its tooltip text, and shows that text on hover.
 */
#include "editor/channel/waveform_preview_widget.h"

#include <imgui.h>

#include <string>

#include "widgets/widget_registry.h"

namespace varek {

void osc_waveform_preview(const WaveformInputs& in) {
    ImGui::Dummy(ImVec2(WAVEFORM_PREVIEW_WIDTH, WAVEFORM_PREVIEW_HEIGHT));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // An off-screen preview returns before recording or drawing anything.
    if (!ImGui::IsRectVisible(min, max)) return;
    const std::string tooltip = waveform_tooltip(in);
    record_last_item("picture", "waveform_preview", tooltip);

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(min, max, true);
    DrawListPainter painter(*list);
    draw_waveform_preview(painter, min, max, in);
    list->PopClipRect();

    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip.c_str());
}

}  // namespace varek
