#include "editor/channel/osc_section.h"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>

#include "editor/channel/channel_knob.h"
#include "editor/channel/channel_text.h"
#include "editor/channel/osc_section_rules.h"
#include "editor/channel/osc_selectors.h"
#include "editor/channel/waveform_preview_widget.h"
#include "editor/theme.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba DOT_OFF{30, 35, 45, 255};
constexpr float CELL_GAP = 10.f;
constexpr float TYPED_GROUP_WIDTH = 90.f;
constexpr float WIDE_GROUP_WIDTH = 110.f;
// Between the two stacks of typed groups and inside their frames: with
// ImGui's 8-point spacing and 6-point frames the stacks would be 232 points
// wide, more than the section has at the editor's design size (220).
constexpr float STACK_GAP = 4.f;
constexpr float TYPED_GROUP_MARGIN = 4.f;
// The granular row's four small knobs fit their 90-point group only this close.
constexpr float SMALL_KNOB_GAP = 4.f;

struct Section {
    EditorContext& ui;
    const OscSectionInputs& in;

    void knob(const OscKnobCell& cell, float label_size = 0.f) {
        channel_knob_cell(ui, cell, in.setter, in.rings, label_size);
    }
};

// "◀ OSC n/2 ▶", and oscillator 2's on switch while it is shown.
unsigned osc_layer_stepper(unsigned index, VoiceLayerParams& layer, ParamSetter& setter) {
    const bool back = widget::button("◀##osc_view_back");
    index = osc_stepper_click(index, back, false);
    ImGui::SameLine();
    ImGui::Text("OSC %u/2", index + 1);
    ImGui::SameLine();
    const bool forward = widget::button("▶##osc_view_forward");
    index = osc_stepper_click(index, false, forward);
    if (shows_osc2(index)) {
        ImGui::SameLine();
        osc2_enable_checkbox(layer.osc2, setter);
    }
    return index;
}

// Oscillator 1 always sounds; the second dot lights while oscillator 2 is on.
void flag_dots(const VoiceLayerParams& layer) {
    ImGui::TextColored(im_colour_vec(EDITOR_ACCENT), "●");
    ImGui::SameLine();
    ImGui::TextColored(im_colour_vec(layer.osc2.enable.value() ? EDITOR_ACCENT : DOT_OFF), "●");
}

// A row centred in `width`: ImGui lays out before it knows a row's width,
// so the row is placed by the width it had last frame (the first frame it
// starts at the left).
void centred_row(GuiMemory& memory, const char* id, float width, const std::function<void()>& body) {
    const GuiId width_id = gui_id("osc_section_row", gui_id(id));
    const float last = memory.get(width_id, width);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((width - last) * 0.5f, 0.f));
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    memory.set(width_id, ImGui::GetItemRectSize().x);
}

void typed_group(const char* id, bool enabled, float width, const std::function<void()>& body) {
    ImGui::PushID(id);
    ImGui::BeginDisabled(!enabled);
    BoxStyle style = group_box_style();
    style.margin = TYPED_GROUP_MARGIN;
    boxed_group(width, style, body);
    ImGui::EndDisabled();
    ImGui::PopID();
}

}  // namespace

GuiId osc_view_id(std::size_t channel, bool layer_b) {
    const std::string name =
        "osc_view_ch" + std::to_string(channel) + "_layer" + (layer_b ? "true" : "false");
    return gui_id(name);
}

void osc_section_frame(EditorContext& ui, float width, const OscSectionInputs& in) {
    const float inner = width - 2.f * COLUMN_BOX.margin;
    boxed_group(inner, COLUMN_BOX, [&] { oscillator_section(ui, in); });
}

void oscillator_section(EditorContext& ui, const OscSectionInputs& in) {
    ImGui::PushID("osc_section");
    const GuiId view_id = osc_view_id(in.channel, in.layer_b);
    // The box around the section set the item width to the section's.
    const float content_width = ImGui::CalcItemWidth();
    unsigned index = ui.memory.get(view_id, 0u);
    centred_row(ui.memory, "stepper", content_width,
                [&] { index = osc_layer_stepper(index, in.layer, in.setter); });
    ui.memory.set(view_id, index);

    centred_row(ui.memory, "dots", content_width, [&] { flag_dots(in.layer); });

    const bool osc2 = shows_osc2(index);
    OscillatorParams& osc = osc2 ? static_cast<OscillatorParams&>(in.layer.osc2) : in.layer.osc;
    const OscKnobCells cells = osc_knob_cells(in.layer, osc2);
    const OscSelectorPlace place{in.channel, in.layer_b, osc2 ? 1u : 0u};
    Section s{ui, in};
    ImGui::PushID(int(index));

    // Mix on the left half, the envelope on the right.
    const float half = (content_width - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    s.knob(cells.mix);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(row.x + half + ImGui::GetStyle().ItemSpacing.x, row.y));
    ImGui::BeginGroup();
    s.knob(cells.attack);
    ImGui::SameLine(0.f, CELL_GAP);
    s.knob(cells.decay);
    ImGui::EndGroup();
    column_separator(content_width);

    // Wave and type in a block of fixed width, the pitch beside them.
    const ImVec2 block = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    unified_wave_combo(osc, in.setter, place);
    synth_type_button(osc, in.setter);
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(
        ImVec2(std::max(block.x + WIDE_GROUP_WIDTH, ImGui::GetCursorScreenPos().x), block.y));
    s.knob(cells.freq);

    ImGui::Dummy(ImVec2(0.f, 5.f - ImGui::GetStyle().ItemSpacing.y));
    centred_row(ui.memory, "preview", content_width, [&] { osc_waveform_preview(waveform_inputs(osc)); });
    ImGui::Dummy(ImVec2(0.f, 3.f - ImGui::GetStyle().ItemSpacing.y));

    centred_row(ui.memory, "pulse", content_width, [&] {
        s.knob(cells.pwm);
        ImGui::SameLine(0.f, CELL_GAP);
        s.knob(cells.sync);
        ImGui::SameLine(0.f, CELL_GAP);
        s.knob(cells.sub);
    });
    column_separator(content_width);

    const OscGroupsEnabled enabled = osc_groups_enabled(osc.synthesis_type.index());
    ImGui::BeginGroup();
    typed_group("fm_ring", enabled.fm_ring, TYPED_GROUP_WIDTH, [&] {
        ImGui::TextUnformatted("FM / Ring");
        s.knob(cells.fm_ratio);
        ImGui::SameLine();
        s.knob(cells.fm_amount);
    });
    typed_group("timbre_color", enabled.timbre_color, TYPED_GROUP_WIDTH, [&] {
        ImGui::TextUnformatted("Timbre / Color");
        s.knob(cells.timbre);
        ImGui::SameLine();
        s.knob(cells.color);
    });
    typed_group("granular", enabled.granular, TYPED_GROUP_WIDTH, [&] {
        sized_text("Granular", 10.f);
        s.knob(cells.grain_size, 8.f);
        ImGui::SameLine(0.f, SMALL_KNOB_GAP);
        s.knob(cells.grain_scatter, 8.f);
        ImGui::SameLine(0.f, SMALL_KNOB_GAP);
        s.knob(cells.grain_density, 8.f);
        ImGui::SameLine(0.f, SMALL_KNOB_GAP);
        s.knob(cells.grain_pitch, 8.f);
    });
    ImGui::EndGroup();
    ImGui::SameLine(0.f, STACK_GAP);
    ImGui::BeginGroup();
    typed_group("cluster", enabled.cluster, WIDE_GROUP_WIDTH, [&] {
        cluster_controls(osc, in.setter, place);
        ImGui::SameLine();
        s.knob(cells.cluster_spread);
    });
    typed_group("pitch_mod", enabled.pitch_mod, WIDE_GROUP_WIDTH, [&] {
        pitch_mod_mode_button(osc, in.setter);
        s.knob(cells.pitch_mod_amount);
        ImGui::SameLine();
        s.knob(cells.pitch_mod_rate);
    });
    ImGui::EndGroup();

    centred_row(ui.memory, "pitch_shape", content_width, [&] {
        s.knob(cells.curve);
        ImGui::SameLine();
        s.knob(cells.hold);
        ImGui::SameLine();
        s.knob(cells.fm_decay);
        if (!osc2) {
            ImGui::SameLine();
            bypass_sub_toggle(in.layer.osc, in.setter);
        }
    });
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace varek
