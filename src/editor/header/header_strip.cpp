/*
 * Draws the header strip as one row of top-down columns, from left to right: transport with REC
 * and export, tempo, sync and gate, swing, groove, MIDI device, morph, layer, master, and
 * compressor with limiter. Controls read their parameter each frame and write a click or drag back
 * through the ParamSetter with a plain set. The song mode cell and the caller's edit_layer_b flag
 * are the only other values the strip changes. Item spacing is narrowed vertically for the whole
 * strip and restored at its end, so every push and pop inside must stay balanced.
 */
#include "editor/header/header_strip.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>

#include "editor/actions/plain_set.h"
#include "editor/header/export_audio_window.h"
#include "editor/header/header_edits.h"
#include "editor/look/header_style.h"
#include "editor/look/pattern_style.h"
#include "editor/midi/midi_device_selector.h"
#include "widgets/knob.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba ACCENT = HEADER_ACCENT;
constexpr Rgba TITLE_GREY = HEADER_TITLE_GREY;
constexpr Rgba VALUE_WHITE = HEADER_VALUE_WHITE;
constexpr float TITLE_SIZE = 10.f;
constexpr float READOUT_SIZE = 9.f;
constexpr float KNOB_DIAMETER = 40.f;
constexpr float SMALL_KNOB_DIAMETER = 30.f;
// Passed through combo_width, not used as the combo's width directly.
constexpr float GROOVE_MENU_WIDTH = 75.f;
// The strip has 80 points for a title, a knob and its read-out, or for the
// dynamics' titles, labels, knobs and switches: its rows sit closer than
// the editor's elsewhere.
constexpr float ROW_SPACING = 2.f;

// Keeps the next item on the same row, exactly `points` to the right of the last one.
void space(float points) {
    ImGui::SameLine(0.f, points);
}

// Both SameLine calls are needed: without the second, the next section would start on a new row
// below the separator.
void header_separator(float around) {
    ImGui::SameLine(0.f, around);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.f, around);
}

// A top-down column whose items keep to its left edge.
template <class Body>
void column(Body&& body) {
    // The group makes the whole column one item, so a following SameLine places the next section
    // beside the column rather than beside its last row.
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
}

void title(std::string_view text) {
    styled_label(text, TITLE_GREY, TITLE_SIZE);
}

void readout(const std::string& text) {
    styled_label(text, VALUE_WHITE, READOUT_SIZE);
}

void knob(EditorContext& ui, Param& param, ParamSetter& setter, float diameter) {
    knob_widget(ui.frame, KnobConfig{.param = param, .setter = setter, .diameter = diameter});
}

// A check box showing a switch parameter; a click sets it plainly.
void switch_box(const char* label, BoolParam& param, ParamSetter& setter) {
    // A local copy: the checkbox flips it on a click, and the parameter changes only through the
    // setter.
    bool on = param.value();
    if (widget::checkbox(label, on)) set_plain(setter, param, on ? 1.f : 0.f);
}

void play_stop_button(PluginParams& params, ParamSetter& setter) {
    // While host_sync is on, the button is disabled; the matching EndDisabled comes after the
    // tooltip.
    ImGui::BeginDisabled(params.host_sync.value());
    const bool running = params.seq_run.value();
    ButtonLook look;
    look.text = running ? ACCENT : VALUE_WHITE;
    look.min_size = ImVec2(34.f, 22.f);
    look.bold = true;
    // The ## suffix gives both glyphs the same ImGui id, so the button keeps its state when its
    // label switches.
    if (styled_button(running ? "■##play_stop" : "▶##play_stop", look))
        play_stop_click(setter, params.seq_run, running);
    // Disabled items say nothing on hover.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", running ? "Stop" : "Play");
    ImGui::EndDisabled();
}

void transport_buttons(PluginParams& params, ParamSetter& setter, EditorState& state) {
    play_stop_button(params, setter);
    ImGui::SameLine();
    // In song mode the button offers EDIT, and a click flips the shared flag.
    const bool song = state.song_mode->load(std::memory_order_relaxed);
    ButtonLook look;
    look.text = song ? ACCENT : TITLE_GREY;
    look.min_size = ImVec2(40.f, 22.f);
    look.bold = true;
    if (styled_button(song ? "EDIT##song_mode" : "SONG##song_mode", look))
        state.song_mode->store(!song, std::memory_order_relaxed);
}

void transport_section(EditorContext& ui, PluginParams& params, ParamSetter& setter, EditorState& state) {
    column([&] {
        // The play/stop and song buttons sit above REC and the export cell in the same column.
        transport_buttons(params, setter, state);
        // REC, then EXP or the export's progress.
        export_audio_window(ui, state);
    });
}

void tempo_section(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("TEMPO");
        // Only the knob is disabled under host sync; the read-out below keeps showing the tempo.
        ImGui::BeginDisabled(params.host_sync.value());
        knob(ui, params.tempo, setter, KNOB_DIAMETER);
        ImGui::EndDisabled();
        // For example, a tempo of 120.4 is shown as "120".
        readout(whole_number_text(params.tempo.value()));
    });
}

void sync_gate_section(PluginParams& params, ParamSetter& setter) {
    column([&] {
        switch_box("Sync", params.host_sync, setter);
        switch_box("Gate", params.midi_gate_mode, setter);
    });
}

void swing_section(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("SWING");
        knob(ui, params.swing, setter, KNOB_DIAMETER);
        // Swing is shown as it stands, while morph and master are scaled by 100 first.
        readout(percent_text(params.swing.value()));
    });
}

void groove_template_items(PluginParams& params, ParamSetter& setter, int shown) {
    for (int i = 0; i < int(GROOVE_MENU_NAMES.size()); ++i) {
        // A std::string is built because Selectable needs a null-terminated label.
        const std::string name(GROOVE_MENU_NAMES[std::size_t(i)]);
        const bool clicked = ImGui::Selectable(name.c_str(), i == shown);
        record_last_item("combo_item", name, name);
        // The item's position is written as the template index, as a float.
        if (clicked) set_plain(setter, params.groove_template, float(i));
    }
}

void groove_controls(PluginParams& params, ParamSetter& setter) {
    // An index outside the list shows and marks "None", entry 0.
    const int shown = groove_menu_index(params.groove_template.index());
    const std::string name(GROOVE_MENU_NAMES[std::size_t(shown)]);
    ImGui::SetNextItemWidth(combo_width(GROOVE_MENU_WIDTH));
    const bool open = ImGui::BeginCombo("##groove_template", name.c_str(), widget::LIST_HEIGHT);
    record_last_item("combo", "##groove_template", name);
    if (open) {
        groove_template_items(params, setter, shown);
        // EndCombo is called only when BeginCombo returned true.
        ImGui::EndCombo();
    }
    space(4.f);
    // The drag edits a local copy, and only a change is written back.
    float amount = params.groove_amount.value();
    ImGui::SetNextItemWidth(48.f);
    // A double-click or Ctrl+click types the amount.
    const bool changed = widget::drag_float("##groove_amount", amount, 0.5f, 0.f, 100.f, "%.0f%%",
                                            ImGuiSliderFlags_AlwaysClamp);
    hover_text("Groove amount");
    if (changed) set_plain(setter, params.groove_amount, groove_amount_in_range(amount));
}

void groove_section(PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("GROOVE");
        groove_controls(params, setter);
    });
}

void midi_section(EditorContext& ui, EditorState& state) {
    column([&] {
        title("MIDI");
        midi_device_selector(ui, state);
    });
}

void morph_section(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("MORPH");
        knob(ui, params.morph, setter, KNOB_DIAMETER);
        // For example, a morph of 0.375 becomes 37.5 and is shown as "38%".
        readout(percent_text(params.morph.value() * 100.f));
    });
}

bool layer_button(const char* label, bool selected) {
    // The text centred in a square of 20 points.
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
    // The label's ## part keeps the A and B ids apart while only the letter is drawn.
    const bool clicked = ImGui::Selectable(label, selected, 0, ImVec2(20.f, 20.f));
    ImGui::PopStyleVar();
    record_last_item("selectable", label, selected ? "on" : "off");
    return clicked;
}

void layer_buttons(bool& edit_layer_b) {
    // The buttons only change the caller's flag; A selected means edit_layer_b is false.
    if (layer_button("A##layer", !edit_layer_b)) edit_layer_b = false;
    ImGui::SameLine();
    if (layer_button("B##layer", edit_layer_b)) edit_layer_b = true;
}

void layer_section(bool& edit_layer_b) {
    column([&] {
        title("LAYER");
        layer_buttons(edit_layer_b);
    });
}

void master_section(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("MASTER");
        knob(ui, params.gain, setter, KNOB_DIAMETER);
        // The gain read-out is scaled the same way as morph: 1.0 shows as "100%".
        readout(percent_text(params.gain.value() * 100.f));
    });
}

void comp_enable_column(PluginParams& params, ParamSetter& setter) {
    column([&] {
        // A plain text heading, smaller in weight than title(), sits above the enable box.
        ImGui::TextUnformatted("On");
        switch_box("##comp_enable", params.comp_enable, setter);
    });
}

void comp_knob_column(EditorContext& ui, const char* label, Param& param, ParamSetter& setter) {
    column([&] {
        ImGui::TextUnformatted(label);
        knob(ui, param, setter, SMALL_KNOB_DIAMETER);
    });
}

void limit_column(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("LIMIT");
        knob(ui, params.limit_ceil, setter, SMALL_KNOB_DIAMETER);
        switch_box("##limit_enable", params.limit_enable, setter);
    });
}

void comp_limit_controls(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    comp_enable_column(params, setter);
    ImGui::SameLine();
    const std::pair<const char*, Param*> knobs[] = {
        {"Thr", &params.comp_thresh},  {"Rat", &params.comp_ratio},   {"Att", &params.comp_attack},
        {"Rel", &params.comp_release}, {"Gain", &params.comp_makeup},
    };
    // Each knob column is followed by SameLine, so all five sit in one row after the enable
    // column.
    for (const auto& [label, param] : knobs) {
        comp_knob_column(ui, label, *param, setter);
        ImGui::SameLine();
    }
    // This SameLine overrides the gap left by the last knob's SameLine, leaving exactly 4 points
    // before the separator.
    space(4.f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    space(4.f);
    limit_column(ui, params, setter);
}

void comp_limit_section(EditorContext& ui, PluginParams& params, ParamSetter& setter) {
    column([&] {
        title("COMP");
        comp_limit_controls(ui, params, setter);
    });
}

}  // namespace

void header_strip(EditorContext& ui, PluginParams& params, ParamSetter& setter, EditorState& state,
                  bool& edit_layer_b) {
    // Only the vertical spacing changes; the horizontal spacing stays the style's.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, ROW_SPACING));
    // Indents the strip's first column by 8 points from the window's cursor.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 8.f);
    transport_section(ui, params, setter, state);
    header_separator(6.f);
    tempo_section(ui, params, setter);
    space(4.f);
    sync_gate_section(params, setter);
    space(6.f);
    swing_section(ui, params, setter);
    header_separator(6.f);
    groove_section(params, setter);
    header_separator(6.f);
    midi_section(ui, state);
    header_separator(6.f);
    morph_section(ui, params, setter);
    space(4.f);
    layer_section(edit_layer_b);
    space(4.f);
    master_section(ui, params, setter);
    header_separator(6.f);
    comp_limit_section(ui, params, setter);
    // Pops the one ItemSpacing push made at the strip's start.
    ImGui::PopStyleVar();
}

}  // namespace varek
