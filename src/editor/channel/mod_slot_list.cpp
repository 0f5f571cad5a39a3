#include "editor/channel/mod_slot_list.h"

#include <imgui.h>

#include <algorithm>
#include <span>
#include <string>

#include "editor/look/pattern_style.h"
#include "models/lane_param.h"
#include "widgets/knob.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

// Wide enough for most destination names in a column of the channel editor.
constexpr float DESTINATION_COMBO_WIDTH = 96.f;
constexpr float AMOUNT_KNOB_DIAMETER = 18.f;
constexpr float GROUP_TITLE_SIZE = 9.f;

std::string destination_name(std::uint8_t id) {
    return std::string(lane_param_name(lane_param_from_id(id).value_or(LaneParam::None)));
}

// A destination in the open menu; true when clicked.
bool destination_item(std::uint8_t id, bool selected) {
    const std::string name = destination_name(id);
    ImGui::PushID(int(id));
    const bool clicked = ImGui::Selectable(name.c_str(), selected);
    record_last_item("combo_item", name, selected ? "on" : "off");
    ImGui::PopID();
    return clicked;
}

}  // namespace

void mod_destination_menu(std::uint8_t& destination, std::span<const ModTargetGroup> groups) {
    if (destination_item(0, destination == 0)) destination = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A destination may show under two headings: each heading is a scope
        // of its own, so the two items never share ImGui's state.
        ImGui::PushID(int(g));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0.f, 3.f));
        styled_label(groups[g].title, Rgba{200, 200, 200}, GROUP_TITLE_SIZE, true);
        for (const std::uint8_t id : groups[g].ids) {
            if (destination_item(id, id == destination) && id != destination) destination = id;
        }
        ImGui::PopID();
    }
}

void mod_slot_row(EditorContext& ui, ModSlot& slot, const std::string& scope, ParamSetter& setter,
                  std::span<const ModTargetGroup> groups) {
    std::uint8_t destination = slot_destination(slot);
    const std::string closed = destination_name(destination);
    const std::string combo_label = std::string("##dest_").append(scope);
    // A longer name ("Osc2ClusterSpread") widens the box as far as the row
    // has room beside the amount knob and the clear button.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float room = ImGui::GetContentRegionAvail().x - AMOUNT_KNOB_DIAMETER - ImGui::GetFrameHeight() -
                       2.f * style.ItemSpacing.x;
    const std::string_view shown = closed;
    const float needed = widget::combo_width_for(std::span(&shown, 1), DESTINATION_COMBO_WIDTH);
    ImGui::SetNextItemWidth(std::max(DESTINATION_COMBO_WIDTH, std::min(needed, room)));
    // The id inside the row's scope is fixed; the label recorded names the
    // row, so a test can aim at one row's drop-down.
    const bool open = ImGui::BeginCombo("##dest", closed.c_str(), ImGuiComboFlags_HeightLargest);
    record_last_item("combo", combo_label, closed);
    if (open) {
        mod_destination_menu(destination, groups);
        ImGui::EndCombo();
    }
    pick_slot_destination(slot, setter, destination);

    ImGui::SameLine();
    knob_widget(ui.frame, {.param = slot.amt, .setter = setter, .diameter = AMOUNT_KNOB_DIAMETER});
    ImGui::SameLine();
    const std::string clear_label = std::string("x##").append(scope);
    if (ImGui::SmallButton(clear_label.c_str())) clear_mod_slot(slot, setter);
    record_last_item("button", clear_label, "x");
}

void mod_slot_list(EditorContext& ui, ModSlots& slots, ModSourceKind kind, int source_number,
                   ParamSetter& setter, std::span<const ModTargetGroup> groups) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slot_in_use(slots[i])) continue;
        const std::string scope = mod_slot_scope(kind, source_number, i);
        ImGui::PushID(scope.c_str());
        ImGui::BeginGroup();
        mod_slot_row(ui, slots[i], scope, setter, groups);
        ImGui::EndGroup();
        record_last_item("mod_slot_row", scope, destination_name(slot_destination(slots[i])));
        ImGui::PopID();
    }
    // Shown whenever a slot is free; a click fills it in this frame and its
    // row follows from the next.
    if (add_slot_offered(slots)) {
        const std::string add_label = std::string("+ Add##").append(mod_source_tag(kind, source_number));
        if (widget::button(add_label.c_str())) add_mod_slot(slots, setter);
    }
}

}  // namespace varek
