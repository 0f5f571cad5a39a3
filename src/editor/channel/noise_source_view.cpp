/*
 * Draws the channel editor's noise column with ImGui, inside a frame. noise_source_view reads the
 * remembered source index from GUI memory, lets the stepper change it and stores it back. It then
 * builds a View that bundles the context, the inputs, the chosen source and its knob table, and
 * the helpers draw the rows from top to bottom using that View. Edits go through the input's
 * setter, either by plain_set and set_switch or by the knob cells. Sample overviews and slice
 * markers are copied out under their locks before anything is drawn from them. IDs are pushed for
 * "noise_source" and then the source index, so the two sources' widgets keep separate ImGui state.
 */
#include "editor/channel/noise_source_view.h"
#include "editor/channel/slice_editor_window.h"
#include "editor/channel/slice_editor_windows.h"

#include <imgui.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editor/channel/channel_knob.h"
#include "editor/channel/channel_text.h"
#include "editor/channel/fx_control_edits.h"
#include "editor/channel/load_sample_dialog.h"
#include "editor/channel/noise_source_rules.h"
#include "editor/channel/osc_selector_edits.h"
#include "editor/channel/overview_strip.h"
#include "editor/sound_generator/sound_generator_rules.h"
#include "params/channel_enums.h"
#include "params/sample_paths.h"
#include "widgets/filter_combos.h"
#include "widgets/filter_response.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr Rgba NOISE_DOT_ON{153, 51, 255, 255};
constexpr Rgba NOISE_DOT_OFF{30, 35, 45, 255};
constexpr float SECTION_GAP = 5.f;
constexpr float SEPARATOR_SPACING = 6.f;
constexpr float TYPE_COMBO_WIDTH = 95.f;
constexpr float SNARE_GROUP_MARGIN = 6.f;
constexpr const char* SLICE_BUTTON_TOOLTIP = "Open large waveform / slice editor";

struct View {
    EditorContext& ui;
    const NoiseSourceInputs& in;
    unsigned noise_layer = 0;
    NoiseSourceParams& noise;
    // Each cell holds a pointer into the layer's parameters, filled in by noise_knob_cells for
    // this frame's source.
    NoiseKnobCells cells;

    void knob(const OscKnobCell& cell, float label_size = 0.f) {
        channel_knob_cell(ui, cell, in.setter, in.rings, label_size);
    }
    // Cells side by side with ImGui's own spacing.
    void knob_row(std::initializer_list<const OscKnobCell*> row, float label_size = 0.f) {
        // SameLine goes before every cell except the first, so the row starts where the cursor
        // already is.
        bool first = true;
        for (const OscKnobCell* cell : row) {
            if (!first) ImGui::SameLine();
            knob(*cell, label_size);
            first = false;
        }
    }
    // The slot depends only on the channel and the source, not on layer_b.
    std::size_t slot() const { return sample_slot_index(in.channel, noise_layer); }
};

void gap(float points) {
    // The Dummy's own item spacing is taken off, so the vertical gap comes to `points`. It is
    // clamped at zero when the spacing is already larger.
    ImGui::Dummy(ImVec2(0.f, std::max(points - ImGui::GetStyle().ItemSpacing.y, 0.f)));
}

void separator(float width) {
    // Half the spacing goes above the rule and half below.
    gap(SEPARATOR_SPACING * 0.5f);
    column_separator(width);
    gap(SEPARATOR_SPACING * 0.5f);
}

// "◀ NOISE n/2 ▶", and the second source's on switch while it is shown.
unsigned noise_layer_stepper(unsigned index, VoiceLayerParams& layer, ParamSetter& setter) {
    // The label is drawn after the back click is applied, so a back step shows at once. A forward
    // click changes the index after the text is drawn, so the label catches up on the next frame.
    index = osc_stepper_click(index, widget::button("◀##noise_view_back"), false);
    ImGui::SameLine();
    ImGui::Text("NOISE %u/2", index + 1);
    ImGui::SameLine();
    index = osc_stepper_click(index, false, widget::button("▶##noise_view_forward"));
    // The ON switch appears only while the second source is shown, and it writes noise2.enable
    // through the setter.
    if (index == 1) {
        ImGui::SameLine();
        bool on = layer.noise2.enable.value();
        if (widget::checkbox("ON##noise2_enable", on)) set_switch(layer.noise2.enable, setter, on);
    }
    return index;
}

// The first source always sounds; the second dot lights while the second is on.
void flag_dots_purple(const VoiceLayerParams& layer) {
    ImGui::TextColored(im_colour_vec(NOISE_DOT_ON), "●");
    ImGui::SameLine();
    ImGui::TextColored(im_colour_vec(layer.noise2.enable.value() ? NOISE_DOT_ON : NOISE_DOT_OFF), "●");
}

void noise_type_row(View& v) {
    // Channel, voice layer and source all go into the ID, so each combo keeps its own open state.
    const std::string id = "##noise_type_" + std::to_string(v.in.channel) + "_" + (v.in.layer_b ? "1" : "0") +
                           "_" + std::to_string(v.noise_layer);
    int chosen = shown_choice(v.noise.type.index(), int(NOISE_TYPE_NAMES.size()));
    // Wide enough for "KarplusStrong".
    ImGui::SetNextItemWidth(widget::combo_width_for(NOISE_TYPE_NAMES, TYPE_COMBO_WIDTH));
    widget::combo(id.c_str(), chosen, NOISE_TYPE_NAMES);
    // An unknown stored type shows as White; picking White leaves it be.
    if (chosen != shown_choice(v.noise.type.index(), int(NOISE_TYPE_NAMES.size())))
        plain_set(v.noise.type, v.in.setter, float(chosen));
    ImGui::SameLine();
    bool stereo = v.noise.stereo.value();
    if (widget::checkbox("Stereo##noise_stereo", stereo)) set_switch(v.noise.stereo, v.in.setter, stereo);
    // Only the second source has its own level knob on the type row.
    if (v.noise_layer == 1) {
        ImGui::SameLine();
        v.knob(v.cells.level2);
    }
}

void noise_env_block(View& v, const char* label) {
    ImGui::BeginGroup();
    ImGui::TextUnformatted(label);
    // The mode is read before the button is drawn, so its label and the mode a click moves to come
    // from the same value.
    const int mode = v.noise.env_mode.index();
    // The text after "##" keeps the button's ID fixed while its visible label changes.
    const std::string text = std::string(noise_env_mode_label(mode)) + "##noise_env_mode";
    if (widget::button(text.c_str()))
        plain_set(v.noise.env_mode, v.in.setter, float(next_noise_env_mode(mode)));
    v.knob_row({&v.cells.attack, &v.cells.decay});
    ImGui::EndGroup();
}

void sample_load_row(View& v) {
    // Both buttons act on the source shown now, via noise_layer.
    if (widget::button("Load...")) load_sample_click(v.in.state, v.in.channel, v.noise_layer);
    ImGui::SameLine();
    if (widget::button("Create"))
        open_sound_generator(v.in.state.sound_generator, v.in.channel, v.noise_layer);
}

// The envelope on the left half, the sample or metallic controls on the right.
void noise_columns(View& v, float content_width) {
    // With a width of 220 and spacing of 8, half is 106 and the right column starts at x + 114.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float half = (content_width - spacing) * 0.5f;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    noise_env_block(v, "Env");
    // This is read right after EndGroup, while the last item is still the envelope group.
    const float left_bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos(ImVec2(row.x + half + spacing, row.y));
    ImGui::BeginGroup();
    // type_section calls this only for the sample and metallic sections, so anything that isn't
    // the sample column is metallic.
    if (noise_section(v.noise.type.index()) == NoiseSection::SampleColumn) {
        ImGui::TextUnformatted("Sample");
        sample_load_row(v);
        v.knob_row({&v.cells.sample_pitch, &v.cells.sample_start, &v.cells.sample_length});
    } else {
        ImGui::TextUnformatted("Metallic");
        v.knob_row({&v.cells.metal_tune, &v.cells.metal_feedback, &v.cells.metal_damp});
    }
    ImGui::EndGroup();
    // Below the taller of the two columns.
    const float bottom = std::max(left_bottom, ImGui::GetItemRectMax().y);
    ImGui::SetCursorScreenPos(ImVec2(row.x, bottom + ImGui::GetStyle().ItemSpacing.y));
    // The empty Dummy makes the moved cursor count toward the window's content size.
    ImGui::Dummy(ImVec2(0.f, 0.f));
}

void type_section(View& v, float content_width) {
    gap(SECTION_GAP);
    // The Envelope case also covers unknown type indices.
    switch (noise_section(v.noise.type.index())) {
        case NoiseSection::SampleColumn:
        case NoiseSection::MetalColumn:
            noise_columns(v, content_width);
            break;
        case NoiseSection::Karplus:
            sized_text("Karplus-Strong", 10.f);
            v.knob_row({&v.cells.karplus_freq, &v.cells.karplus_decay, &v.cells.karplus_damp}, 9.f);
            break;
        case NoiseSection::Envelope:
            noise_env_block(v, "Envelope");
            break;
    }
}

// The slice button and the overview strip of a slot that holds a sample.
void sample_extras(View& v, float content_width) {
    // The overview is copied while the lock is held, so the drawing below runs after the lock is
    // released.
    std::optional<SampleOverview> overview;
    if (v.in.state.sample_overviews) {
        std::lock_guard lock(v.in.state.sample_overviews->mutex);
        overview = v.in.state.sample_overviews->overviews[v.slot()];
    }
    // If the slot has no overview, there is no button, no slice editor window and no strip.
    if (!overview) return;
    std::vector<float> markers;
    if (v.in.state.slice_markers) {
        auto locked = v.in.state.slice_markers->lock();
        // When the lock reports abandoned, the markers stay empty and the button draws grey.
        if (!locked.abandoned()) markers = locked->slots[v.slot()];
    }
    const SliceButtonLook look = slice_button_look(markers.size());
    // The colour wraps only the button, so the tooltip keeps the normal text colour.
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(look.colour));
    const std::string label = look.text + "##slice_editor_button";
    const bool clicked = widget::button(label.c_str());
    ImGui::PopStyleColor();
    // The hover test still refers to the button, since popping a colour adds no item.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", SLICE_BUTTON_TOOLTIP);
    if (clicked) toggle_slice_editor(v.in.state, v.in.channel, v.noise_layer);
    // This is called after the toggle, so a click takes effect in this frame.
    slice_editor_window(v.ui.memory, v.in.state, v.in.channel, v.noise_layer, *overview);
    const StripRange range =
        overview_strip_range(v.noise.sample_start.value(), v.noise.sample_length.value());
    overview_strip(content_width, *overview, range, markers);
}

void snare_wire_group(View& v) {
    BoxStyle style = group_box_style();
    style.margin = SNARE_GROUP_MARGIN;
    boxed_group(0.f, style, [&] {
        ImGui::TextUnformatted("Snare Wire");
        v.knob_row({&v.cells.wire_mix, &v.cells.wire_tune, &v.cells.wire_tension, &v.cells.wire_damping,
                    &v.cells.noise_color});
    });
}

void noise_filter(View& v) {
    gap(SECTION_GAP);
    ImGui::TextUnformatted("Filter");
    // Voice layers A and B share the drop-downs' open state.
    const std::string place = std::to_string(v.in.channel) + "_" + std::to_string(v.noise_layer);
    const std::string mode_id = "##noise_mode_" + place;
    const std::string model_id = "##noise_model_" + place;
    filter_type_combo(mode_id.c_str(), v.noise.filter_mode, v.in.setter);
    ImGui::SameLine();
    filter_model_combo(model_id.c_str(), v.noise.filter_model, v.in.setter);
    const NoiseFilterPicture picture = noise_filter_picture(v.noise);
    draw_filter_response(picture.mode, picture.model, picture.cutoff, picture.resonance);
    v.knob_row({&v.cells.filter_freq, &v.cells.filter_q});
}

}  // namespace

void noise_source_frame(EditorContext& ui, float width, const NoiseSourceInputs& in) {
    // The inner width is the column width less the box margin on each side.
    const float inner = width - 2.f * COLUMN_BOX.margin;
    boxed_group(inner, COLUMN_BOX, [&] { noise_source_view(ui, in); });
}

void noise_source_view(EditorContext& ui, const NoiseSourceInputs& in) {
    ImGui::PushID("noise_source");
    // The box around the view set the item width to the view's.
    const float content_width = ImGui::CalcItemWidth();
    const GuiId view_id = noise_view_id(in.channel, in.layer_b);
    // A channel that has never been stepped shows the first source.
    unsigned index = ui.memory.get(view_id, 0u);
    index = noise_layer_stepper(index, in.layer, in.setter);
    ui.memory.set(view_id, index);

    // The View is built after the stepper, so a click draws the new source in the same frame.
    View v{ui, in, index, shown_noise_source(in.layer, index), noise_knob_cells(in.layer, index)};
    // Popped by the first of the two PopIDs at the end; the second matches "noise_source".
    ImGui::PushID(int(index));
    flag_dots_purple(in.layer);
    // The balance of the two sources: its label beside the knob, not above.
    ImGui::AlignTextToFramePadding();
    const std::string_view mix_label = v.cells.layer_mix.label;
    // Given a begin and an end, because a string_view need not end in a null.
    ImGui::TextUnformatted(mix_label.data(), mix_label.data() + mix_label.size());
    ImGui::SameLine();
    // A copy with an empty label is drawn, so the cell in the table keeps its "Mix" label.
    OscKnobCell mix = v.cells.layer_mix;
    mix.label = {};
    v.knob(mix);
    separator(content_width);
    noise_type_row(v);
    type_section(v, content_width);
    // Only the exact sample type gets the slice button and strip, which matches the SampleColumn
    // case.
    if (v.noise.type.index() == NOISE_TYPE_SAMPLE) sample_extras(v, content_width);
    separator(content_width);
    // The snare wire and the filter are drawn for every noise type.
    snare_wire_group(v);
    noise_filter(v);
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace varek
