/*
 * Provides the bodies of the trig-condition chooser and the p-lock editor, drawn inside popups the
 * step grid opens. trig_condition_popup lists the fixed CHOICES and writes a picked one straight
 * into the step's condition, returning true so the caller closes the popup. plock_popup reads one
 * step's locks from the frame's LaneCopies through plock_rows. It queues changes as PlockEdit
 * entries for apply_cell_edits instead of writing the lanes.
 */
#include "editor/pattern/step_popups.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "editor/look/pattern_style.h"
#include "editor/pattern/lane_param_names.h"
#include "editor/pattern/lane_value_text.h"
#include "engine/sequencer/lane_param_range.h"
#include "models/plock.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

using C = TrigCondition;

// Listed in this order in the popup. The first entry is C::none().
const std::array<TrigConditionChoice, 14> CHOICES{{
    {"\xE2\x80\x94 Always (default)", C::none()},
    {"1st \xE2\x80\x94 First loop only", C{TrigConditionKind::First, 0, 0}},
    {"!1st \xE2\x80\x94 Skip first loop", C{TrigConditionKind::NotFirst, 0, 0}},
    {"1:2 \xE2\x80\x94 1st of every 2", C::ratio(1, 2)},
    {"2:2 \xE2\x80\x94 2nd of every 2", C::ratio(2, 2)},
    {"1:3 \xE2\x80\x94 1st of every 3", C::ratio(1, 3)},
    {"2:3 \xE2\x80\x94 2nd of every 3", C::ratio(2, 3)},
    {"3:3 \xE2\x80\x94 3rd of every 3", C::ratio(3, 3)},
    {"1:4 \xE2\x80\x94 1st of every 4", C::ratio(1, 4)},
    {"2:4 \xE2\x80\x94 2nd of every 4", C::ratio(2, 4)},
    {"3:4 \xE2\x80\x94 3rd of every 4", C::ratio(3, 4)},
    {"4:4 \xE2\x80\x94 4th of every 4", C::ratio(4, 4)},
    {"!1:2 \xE2\x80\x94 Not 1st of 2", C::not_ratio(1, 2)},
    {"!2:2 \xE2\x80\x94 Not 2nd of 2", C::not_ratio(2, 2)},
}};

constexpr Rgba CHOSEN_FILL{35, 167, 172, 128};
constexpr Rgba DIM_TEXT{160, 160, 160};

}  // namespace

const std::array<TrigConditionChoice, 14>& trig_condition_choices() {
    return CHOICES;
}

// Only ratio kinds compare a and b. For other kinds, stray numbers still match the choice of the
// same kind.
bool same_trig_condition(const TrigCondition& a, const TrigCondition& b) {
    if (a.kind != b.kind) return false;
    const bool ratio = a.kind == TrigConditionKind::Ratio || a.kind == TrigConditionKind::NotRatio;
    return !ratio || (a.a == b.a && a.b == b.b);
}

// Rows follow the copies' order. Steps past a lane's end, values that are not locks, and lanes
// without a display name are skipped.
void plock_rows(const LaneCopies& copies, std::size_t step, std::vector<PlockRow>& rows) {
    rows.clear();
    for (std::size_t i = 0; i < copies.values_count; ++i) {
        const auto& [lane, values] = copies.values[i];
        if (step >= values.size()) continue;
        const float v = values[step];
        if (!is_plock(v)) continue;
        const std::string_view name = lane_param_display_name(lane_param_id(lane));
        if (name.empty()) continue;
        rows.push_back({lane_param_id(lane), v, name});
    }
}

bool trig_condition_popup(TrigCondition& condition) {
    // Sets the popup's minimum width, the same 160 points the grid passes to begin_popup_below.
    ImGui::Dummy(ImVec2(160.f, 0.f));
    styled_label("Trig Condition", Rgba{255, 255, 255}, 11.f, true);
    ImGui::Separator();
    for (const TrigConditionChoice& choice : CHOICES) {
        ButtonLook look;
        look.fill = same_trig_condition(choice.condition, condition) ? CHOSEN_FILL : BUTTON_OFF_FILL;
        look.min_size = ImVec2(155.f, 18.f);
        const std::string label(choice.label);
        // Returns on the first click, so the remaining buttons are not drawn this frame.
        if (styled_button(label.c_str(), look)) {
            condition = choice.condition;
            return true;
        }
    }
    return false;
}

void plock_popup(std::size_t step, const LaneCopies& copies, std::vector<PlockEdit>& edits) {
    ImGui::Dummy(ImVec2(220.f, 0.f));
    char title[48];
    std::snprintf(title, sizeof(title), "P-Locks \xE2\x80\x94 Step %zu", step + 1);
    styled_label(title, Rgba{255, 255, 255}, 11.f, true);
    ImGui::Separator();
    // Kept between calls so the row list's storage is reused.
    static thread_local std::vector<PlockRow> rows;
    plock_rows(copies, step, rows);
    if (rows.empty()) {
        styled_label(NO_LOCKS_TEXT, DIM_TEXT, 10.f);
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.f, 2.f));
    if (ImGui::BeginTable("plock_grid", 4)) {
        for (const PlockRow& row : rows) {
            // Keyed by lane, so each row's slider and button get their own ids.
            ImGui::PushID(row.lane);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            styled_label(row.name, Rgba{255, 255, 255}, 10.f);
            ImGui::TableNextColumn();
            // The slider works on the lock's position in 0..1, not on the stored value.
            float v = lock_position(row.value);
            ImGui::SetNextItemWidth(100.f);
            char slider[48];
            std::snprintf(slider, sizeof(slider), "##lock_%s", std::string(row.name).c_str());
            // The slider sets a lock wherever it is put, the middle too; only
            // the cross clears one.
            if (widget::slider_float(slider, v, 0.f, 1.f)) edits.push_back({step, row.lane, stored_lock(v)});
            ImGui::TableNextColumn();
            ImGui::PushStyleColor(ImGuiCol_Text, im_colour(Rgba{200, 80, 80}));
            char clear[48];
            std::snprintf(clear, sizeof(clear), "\xC3\x97##clear_%s", std::string(row.name).c_str());  // ×
            const bool cleared = ImGui::SmallButton(clear);
            record_last_item("button", clear, "\xC3\x97");
            ImGui::PopStyleColor();
            hover_text("Clear P-Lock");
            // 0.5 means no lock. apply_cell_edits then writes it, and erases the lane if no lock
            // remains.
            if (cleared) edits.push_back({step, row.lane, 0.5f});
            ImGui::TableNextColumn();
            // The parameter's value with its unit, as its knob reads.
            const std::string mapped = lane_value_text(row.lane, lane_param_range(row.lane).value_at(v));
            styled_label(mapped, Rgba{120, 120, 120}, 9.f);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

}  // namespace varek
