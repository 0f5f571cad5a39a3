/*
 * Paints a sample overview as vertical bars between two indices, with slice markers and start and
 * end edges over them. paint_overview_strip works on any Painter; overview_strip reserves the
 * space at the cursor and paints with the window's draw list.
 */
#include "editor/channel/overview_strip.h"

#include <algorithm>

#include "widgets/widget_registry.h"

namespace varek {

void paint_overview_strip(Painter& painter, ImVec2 min, ImVec2 max, const SampleOverview& overview,
                          StripRange range, std::span<const float> markers) {
    painter.rect_filled(min, max, OVERVIEW_STRIP_FILL, 3.f);
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    const float mid = (min.y + max.y) * 0.5f;
    // The end is clamped to the overview's size and first to the end, so a range past the data
    // draws fewer bars or none.
    const std::size_t end = std::min(range.end, overview.size());
    const std::size_t first = std::min(range.first, end);
    // At least one slot, so an empty range divides by 1; e.g. width 200 over bars 10..49 gives 40
    // slots of 5, the first centred at min.x + 2.5.
    const float bar = width / float(std::max<std::size_t>(end - first, 1));
    for (std::size_t i = first; i < end; ++i) {
        const float x = min.x + bar * (float(i - first) + 0.5f);
        // A value of 1 reaches 45% of the height on each side of the middle line.
        const float reach = 0.45f * height * overview[i];
        painter.line(ImVec2(x, mid - reach), ImVec2(x, mid + reach), OVERVIEW_BAR_COLOUR, std::max(bar, 1.f));
    }
    for (float m : markers) {
        const float x = min.x + width * m;
        painter.line(ImVec2(x, min.y), ImVec2(x, max.y), SLICE_MARKER_COLOUR, 1.5f);
    }
    painter.line(ImVec2(min.x + 1.f, min.y), ImVec2(min.x + 1.f, max.y), STRIP_START_COLOUR, 2.f);
    painter.line(ImVec2(max.x - 1.f, min.y), ImVec2(max.x - 1.f, max.y), STRIP_END_COLOUR, 2.f);
}

void overview_strip(float width, const SampleOverview& overview, StripRange range,
                    std::span<const float> markers) {
    const ImVec2 size(std::max(width, 1.f), OVERVIEW_STRIP_HEIGHT);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    record_last_item("picture", "overview_strip", "");
    // Space and record come before this test, so a clipped strip still keeps its place in the
    // layout.
    if (!ImGui::IsItemVisible()) return;
    DrawListPainter painter(*ImGui::GetWindowDrawList(), ImGui::GetStyle().Alpha);
    paint_overview_strip(painter, min, ImVec2(min.x + size.x, min.y + size.y), overview, range, markers);
}

}  // namespace varek
