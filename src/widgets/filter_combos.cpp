/*
 * Draws the filter's type and model drop-downs with Dear ImGui. Each public combo rounds the
 * parameter's plain value to a table index with current_value and hands the label and a
 * menu-filling function to the shared combo(). The menu lists a menu table's values, highlights
 * the entry filter_names picks, and turns a click into pick_filter_value. Every combo and item is
 * recorded in the widget registry under its label.
 */
#include "widgets/filter_combos.h"

#include <imgui.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "widgets/filter_names.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

int current_value(const Param& param) {
    // A plain value of 2.6 rounds to 3; the 1e6 bound keeps lround's result within int range.
    const float plain = param.plain_value();
    // Far outside any table: shows as the first entry.
    return std::isfinite(plain) && std::fabs(plain) < 1e6f ? int(std::lround(plain)) : -1;
}

void menu_items(Param& param, ParamSetter& setter, std::span<const int> menu,
                std::span<const std::string_view> labels, std::optional<int> highlight) {
    for (const int value : menu) {
        // Each menu value indexes the label table directly, so every menu entry must stay below
        // that table's size.
        const std::string label(labels[std::size_t(value)]);
        if (ImGui::Selectable(label.c_str(), highlight == value)) pick_filter_value(param, setter, value);
        record_last_item("combo_item", label, label);
    }
}

void combo(const char* id, float width, Param& param, ParamSetter& setter, std::string_view preview,
           void (*items)(Param&, ParamSetter&)) {
    const std::string preview_text(preview);
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo(id, preview_text.c_str(), widget::LIST_HEIGHT);
    record_last_item("combo", id, preview_text);
    // EndCombo runs only when BeginCombo returned true, as ImGui requires; the registry record
    // above is made either way.
    if (!open) return;
    items(param, setter);
    ImGui::EndCombo();
}

}  // namespace

void pick_filter_value(Param& param, ParamSetter& setter, int value) {
    setter.set_parameter_normalized(param, param.normalized_for_plain(float(value)));
}

void filter_type_menu_items(Param& mode, ParamSetter& setter) {
    menu_items(mode, setter, FILTER_TYPE_MENU, FILTER_TYPE_LABELS,
               filter_type_highlight(current_value(mode)));
}

void filter_model_menu_items(Param& model, ParamSetter& setter) {
    menu_items(model, setter, FILTER_MODEL_MENU, FILTER_MODEL_LABELS,
               filter_model_highlight(current_value(model)));
}

void filter_type_combo(const char* id, Param& mode, ParamSetter& setter) {
    combo(id, FILTER_TYPE_COMBO_WIDTH, mode, setter, filter_type_label(current_value(mode)),
          &filter_type_menu_items);
}

void filter_model_combo(const char* id, Param& model, ParamSetter& setter) {
    combo(id, FILTER_MODEL_COMBO_WIDTH, model, setter, filter_model_label(current_value(model)),
          &filter_model_menu_items);
}

}  // namespace varek
