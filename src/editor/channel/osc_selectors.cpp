/*
 * Draws the oscillator section's selectors with Dear ImGui and hands every pick to the edit
 * functions, which do the parameter writes. Each widget reads the parameter's current index or
 * value for its text and selection, and only a click or pick calls an edit. Combos are identified
 * by name, channel, layer and oscillator, and each drawn item is recorded in the widget registry
 * right after it is drawn.
 */
#include "editor/channel/osc_selectors.h"

#include <imgui.h>

#include <string>

#include "editor/channel/osc_choices.h"
#include "editor/channel/osc_selector_edits.h"
#include "params/channel_enums.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

std::string combo_id(std::string_view name, const OscSelectorPlace& place) {
    // Example: the wave combo of channel 3, layer B, oscillator 2 gets "##wave_unified_3_1_1"; the
    // leading ## hides the label and leaves only the ID.
    return "##" + std::string(name) + "_" + std::to_string(place.channel) + "_" +
           (place.layer_b ? "1" : "0") + "_" + std::to_string(place.oscillator);
}

// A selectable item of an open combo; true when clicked.
bool combo_item(std::string_view text, bool selected, int id) {
    // Copied so ImGui gets a zero-terminated string from the view.
    const std::string label(text);
    // The pushed ID keeps items with equal text apart within one list.
    ImGui::PushID(id);
    const bool clicked = ImGui::Selectable(label.c_str(), selected);
    record_last_item("combo_item", label, label);
    ImGui::PopID();
    return clicked;
}

// A selectable label that acts as a button; true when clicked.
bool selectable_button(const char* label, bool selected) {
    // The true argument stops measuring at "##", so the selectable is as wide as its visible text
    // instead of the whole line.
    const ImVec2 size = ImGui::CalcTextSize(label, nullptr, true);
    const bool clicked = ImGui::Selectable(label, selected, ImGuiSelectableFlags_None, size);
    record_last_item("selectable", label, visible_label(label));
    return clicked;
}

}  // namespace

void osc2_enable_checkbox(Osc2Params& osc2, ParamSetter& setter) {
    // The checkbox edits a local copy; the parameter is written through the setter only when the
    // checkbox reports a change.
    bool on = osc2.enable.value();
    if (widget::checkbox("ON##osc2_enable", on)) set_switch(osc2.enable, setter, on);
}

void unified_wave_combo(OscillatorParams& osc, ParamSetter& setter, const OscSelectorPlace& place) {
    ImGui::TextUnformatted("Wave:");
    ImGui::SameLine();
    const SynthType type = shown_synth_type(osc.synthesis_type.index());
    const int wave = shown_osc_wave(osc.wave.index());
    const int model = shown_braids_model(osc.braids_wave.index());
    const bool granular = type == SynthType::Granular;
    // Granular and the macro oscillator both show the model in the preview and mark it in the
    // list.
    const bool models_shown = type == SynthType::Braids || granular;
    const std::string preview(models_shown ? BRAIDS_MODEL_LABELS[std::size_t(model)]
                                           : OSC_WAVE_NAMES[std::size_t(wave)]);
    const std::string id = combo_id("wave_unified", place);
    ImGui::SetNextItemWidth(80.f);
    // 32 entries: as many as fit, rather than eight and a scroll bar.
    const bool open = ImGui::BeginCombo(id.c_str(), preview.c_str(), ImGuiComboFlags_HeightLargest);
    record_last_item("combo", id, preview);
    // EndCombo belongs only to an open combo, so a closed one returns here.
    if (!open) return;
    // A granular oscillator lists only the models; the basic waves are left out.
    if (!granular) {
        for (int w = 0; w < int(OSC_WAVE_NAMES.size()); ++w) {
            // A wave is marked only when the type is not the macro oscillator.
            if (combo_item(OSC_WAVE_NAMES[std::size_t(w)], type != SynthType::Braids && wave == w, w)) {
                pick_basic_wave(osc, setter, w);
            }
        }
        ImGui::Separator();
    }
    for (int m = 0; m < int(BRAIDS_MODEL_LABELS.size()); ++m) {
        // Models take IDs from 100, so wave w and model m never share one while there are fewer
        // than 100 waves.
        if (combo_item(BRAIDS_MODEL_LABELS[std::size_t(m)], models_shown && model == m, 100 + m)) {
            pick_braids_model(osc, setter, m);
        }
    }
    ImGui::EndCombo();
}

void synth_type_button(OscillatorParams& osc, ParamSetter& setter) {
    ImGui::TextUnformatted("Type:");
    ImGui::SameLine();
    // The text follows the type; the part after ## keeps the ID fixed while it changes.
    const std::string label =
        std::string(synth_type_button_text(osc.synthesis_type.index())) + "##synth_type";
    if (selectable_button(label.c_str(), false)) click_synth_type(osc, setter);
}

void cluster_controls(OscillatorParams& osc, ParamSetter& setter, const OscSelectorPlace& place) {
    ImGui::TextUnformatted("Cluster");

    bool square = osc.cluster_wave.index() == 1;
    const std::string wave_id = combo_id("cluster_wave", place);
    // As wide as the group (its item width): "Classic808" does not fit
    // beside the arrow in less.
    const char* wave_text = square ? "Square" : "Sine";
    const bool wave_open = ImGui::BeginCombo(wave_id.c_str(), wave_text, widget::LIST_HEIGHT);
    record_last_item("combo", wave_id, wave_text);
    if (wave_open) {
        if (combo_item("Sine", !square, 0)) square = false;
        if (combo_item("Square", square, 1)) square = true;
        ImGui::EndCombo();
    }
    // Runs every frame with the possibly picked value; the edit writes only when it differs from
    // the parameter.
    pick_cluster_wave(osc, setter, square);

    int set = shown_cluster_set(osc.cluster_ratios.index());
    const std::string set_id = combo_id("cluster_set", place);
    // shown_cluster_set limits the index to 0, 1 or 2, so only those entries of the names are
    // read.
    const std::string set_text(CLUSTER_SET_NAMES[std::size_t(set)]);
    const bool set_open = ImGui::BeginCombo(set_id.c_str(), set_text.c_str(), widget::LIST_HEIGHT);
    record_last_item("combo", set_id, set_text);
    if (set_open) {
        for (int s = 0; s < int(CLUSTER_SET_NAMES.size()); ++s) {
            if (combo_item(CLUSTER_SET_NAMES[std::size_t(s)], set == s, s)) set = s;
        }
        ImGui::EndCombo();
    }
    pick_cluster_set(osc, setter, set);

    ImGui::TextUnformatted("Cnt");
    ImGui::SameLine();
    // The button shows the current count, e.g. "4", and a click steps it to 5.
    const std::string count = std::to_string(osc.cluster_count.value()) + "##cluster_count";
    if (widget::button(count.c_str())) click_cluster_count(osc, setter);
}

void pitch_mod_mode_button(OscillatorParams& osc, ParamSetter& setter) {
    ImGui::TextUnformatted("P. Mod");
    ImGui::SameLine();
    const std::string label =
        std::string(pitch_mod_mode_text(osc.pitch_mod_mode.index())) + "##pitch_mod_mode";
    if (widget::button(label.c_str())) click_pitch_mod_mode(osc, setter);
}

void bypass_sub_toggle(OscParams& osc, ParamSetter& setter) {
    // Drawn highlighted while the bypass is on; a click flips it.
    if (selectable_button("SubBypass", osc.sub_bypass.value())) toggle_sub_bypass(osc, setter);
}

}  // namespace varek
