/*
 * Draws one knob cell as a group, so the label and the knob lay out as a single item. The ring's
 * shape, and whether it moves, come from the frame's modulation context for the cell's ring.
 */
#include "editor/channel/channel_knob.h"

#include <imgui.h>

#include "editor/channel/channel_text.h"
#include "editor/channel/mod_ring.h"
#include "widgets/knob.h"

namespace varek {

void channel_knob_cell(EditorContext& ui, const OscKnobCell& cell, ParamSetter& setter,
                       const ModRingContext& rings, float label_size) {
    ImGui::BeginGroup();
    // An empty label draws the knob alone, with no text line above it.
    if (!cell.label.empty()) sized_text(cell.label, label_size);
    knob_widget(ui.frame, {.param = *cell.param,
                           .setter = setter,
                           .diameter = cell.diameter,
                           .ring = compute_mod_ring(rings, cell.ring),
                           .ring_moves = mod_ring_moves(rings, cell.ring)});
    ImGui::EndGroup();
}

}  // namespace varek
