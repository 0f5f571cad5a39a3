/*
 * Builds the effect page's row widgets on top of ImGui and the shared styled widgets. Every style
 * or text push is popped before the function returns, so callers can place these cells freely
 * within a row. selectable_label and fx_combo record their items in the widget registry
 * themselves.
 */
#include "editor/channel/fx_widgets.h"

#include "editor/channel/channel_knob.h"
#include "editor/look/pattern_style.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {

void fx_knob_cell(const FxRowInputs& in, const FxKnob& knob) {
    ImGui::BeginGroup();
    if (!knob.label.empty()) {
        const Rgba colour = knob.label_colour.value_or(Rgba{});
        if (knob.label_colour) {
            styled_label(knob.label, colour, knob.label_size, knob.bold);
        } else {
            // Without a colour the label keeps the current text colour; only its size and weight
            // are set.
            push_text_style(knob.label_size, knob.bold);
            ImGui::TextUnformatted(knob.label.data(), knob.label.data() + knob.label.size());
            pop_text_style();
        }
    }
    // The knob goes under the label inside one group, so next_cell places the following cell
    // beside the whole column.
    channel_knob_cell(in.ui, OscKnobCell{{}, knob.param, knob.ring, knob.diameter}, in.setter, in.rings);
    ImGui::EndGroup();
}

void next_cell(float gap) {
    ImGui::SameLine(0.f, ImGui::GetStyle().ItemSpacing.x + gap);
}

bool framed_button(const char* label, Rgba fill, Rgba stroke, ImVec2 min_size, float text_size) {
    ButtonLook look;
    look.fill = fill;
    look.text = Rgba{220, 220, 220};
    look.min_size = min_size;
    look.text_size = text_size;
    // Border size and colour are pushed just around styled_button and popped in reverse order, so
    // the stroke applies to this button only.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.f);
    ImGui::PushStyleColor(ImGuiCol_Border, im_colour(stroke));
    const bool clicked = styled_button(label, look);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    return clicked;
}

bool selectable_label(const char* label, bool selected, float text_size) {
    push_text_style(text_size, false);
    const std::string_view shown = visible_label(label);
    // The selectable is sized to the text visible_label returns, not to the full label passed as
    // its id.
    const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
    const bool clicked = ImGui::Selectable(label, selected, ImGuiSelectableFlags_None, size);
    pop_text_style();
    record_last_item("selectable", label, selected ? "on" : "off");
    return clicked;
}

int fx_combo(const std::string& id, float width, std::string_view closed_text,
             std::span<const std::string> items, int shown) {
    int picked = shown;
    const std::string preview(closed_text);
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo(id.c_str(), preview.c_str(), widget::LIST_HEIGHT);
    record_last_item("combo", id, preview);
    if (open) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Pushing the index keeps items with the same text distinct.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(items[i].c_str(), int(i) == shown)) picked = int(i);
            record_last_item("combo_item", items[i], items[i]);
            ImGui::PopID();
        }
        // EndCombo is called only when BeginCombo returned true, as ImGui requires; without a
        // click, shown comes back unchanged.
        ImGui::EndCombo();
    }
    return picked;
}

}  // namespace varek
