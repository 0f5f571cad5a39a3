#include "editor/channel/channel_knob.h"

#include <imgui.h>

#include <string>

#include "editor/channel/channel_text.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

// A drag over the parameter's normalised value inside a host gesture.
void knob_control(const OscKnobCell& cell, ParamSetter& setter) {
    Param& param = *cell.param;
    const std::string id = "##" + std::string(param.name());
    float value = param.normalized_value();
    ImGui::SetNextItemWidth(cell.diameter);
    const bool changed = ImGui::SliderFloat(id.c_str(), &value, 0.f, 1.f, "");
    record_last_item("knob", id, param.text_for_normalized(value));
    if (ImGui::IsItemActivated()) setter.begin_set_parameter(param);
    if (changed) setter.set_parameter_normalized(param, value);
    if (ImGui::IsItemDeactivated()) setter.end_set_parameter(param);
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s: %s", std::string(param.name()).c_str(),
                          param.text_for_normalized(value).c_str());
    }
}

}  // namespace

void channel_knob_cell(EditorContext& ui, const OscKnobCell& cell, ParamSetter& setter,
                       const ModRingContext& rings, float label_size) {
    (void)ui;
    (void)rings;  // the ring comes with the rotary knob
    ImGui::BeginGroup();
    if (!cell.label.empty()) sized_text(cell.label, label_size);
    knob_control(cell, setter);
    ImGui::EndGroup();
}

}  // namespace varek
