#include "editor/channel/channel_knob.h"

#include <imgui.h>

#include "editor/channel/channel_text.h"
#include "widgets/knob.h"

namespace varek {

void channel_knob_cell(EditorContext& ui, const OscKnobCell& cell, ParamSetter& setter,
                       const ModRingContext& rings, float label_size) {
    // The rings are drawn once the modulation page computes them from
    // `rings` and the cell's destination; until then every knob shows none.
    (void)rings;
    ImGui::BeginGroup();
    if (!cell.label.empty()) sized_text(cell.label, label_size);
    knob_widget(ui.frame, {.param = *cell.param, .setter = setter, .diameter = cell.diameter});
    ImGui::EndGroup();
}

}  // namespace varek
