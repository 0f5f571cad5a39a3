/*
 * Lays out the voice filter section and the mix row of the mix and effects page, with ImGui
 * widgets placed in the order the calls run. voice_filter_section draws the filter mode and model
 * drop-downs, then a response curve from the edited layer's mode, model, cutoff and resonance,
 * then the Freq, Res and Drive cells side by side. mix_row draws the level, pan and noise-mix
 * knobs and then the choke cell. Clicks on the drive type and on the choke group go to their click
 * helpers together with the row's setter.
 */
#include "editor/channel/fx_filter_mix.h"

#include <string>

#include "editor/channel/fx_control_edits.h"
#include "editor/look/pattern_style.h"
#include "params/channel_enums.h"
#include "widgets/filter_combos.h"
#include "widgets/filter_response.h"
#include "widgets/widget_registry.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

void drive_cell(const FxRowInputs& in, VoiceLayerParams& layer, ChannelParams& channel_params) {
    ImGui::BeginGroup();
    fx_knob_cell(in, {"Drive", &layer.filter.drive, LaneParam::FilterDrive, 22.f, 0.f});
    const int shown = shown_choice(channel_params.filter_drive_type.index(), int(DRIVE_TYPE_NAMES.size()));
    // The text after ## is hidden. It only keeps this button's ID apart from any other widget that
    // shows the same type name.
    const std::string label = std::string(DRIVE_TYPE_NAMES[std::size_t(shown)]) + "##drive_type";
    if (ImGui::SmallButton(label.c_str())) click_drive_type(channel_params, in.setter);
    record_last_item("button", label, DRIVE_TYPE_NAMES[std::size_t(shown)]);
    ImGui::EndGroup();
}

void choke_cell(const FxRowInputs& in, ChannelParams& channel_params) {
    ImGui::BeginGroup();
    styled_label("Choke", Rgba{120, 120, 120}, 9.f);
    const int shown = shown_choice(channel_params.choke_group.index(), int(CHOKE_GROUP_NAMES.size()));
    const std::string label = std::string(CHOKE_GROUP_NAMES[std::size_t(shown)]) + "##choke_group";
    // Passing false means the label is never drawn as selected, so every click goes to
    // click_choke_group.
    if (selectable_label(label.c_str(), false)) click_choke_group(channel_params, in.setter);
    ImGui::EndGroup();
}

}  // namespace

void voice_filter_section(const FxRowInputs& in, VoiceLayerParams& layer, ChannelParams& channel_params,
                          std::size_t channel) {
    ImGui::TextUnformatted("Filter");
    // Both layers of a channel share the drop-downs' open state.
    const std::string mode_id = "##voice_mode_" + std::to_string(channel);
    const std::string model_id = "##voice_model_" + std::to_string(channel);
    FilterParams& filter = layer.filter;
    filter_type_combo(mode_id.c_str(), filter.mode, in.setter);
    ImGui::SameLine();
    filter_model_combo(model_id.c_str(), filter.model, in.setter);
    // The curve reads the same mode and model indices through shown_choice, with each table's
    // size, and takes the raw cutoff and resonance values.
    draw_filter_response(shown_choice(filter.mode.index(), int(FILTER_MODE_NAMES.size())),
                         shown_choice(filter.model.index(), int(FILTER_MODEL_NAMES.size())),
                         filter.cutoff.value(), filter.res.value());
    fx_knob_cell(in, {"Freq", &layer.filter.cutoff, LaneParam::Filter, 22.f, 0.f});
    next_cell();
    fx_knob_cell(in, {"Res", &layer.filter.res, LaneParam::FilterRes, 22.f, 0.f});
    next_cell();
    drive_cell(in, layer, channel_params);
}

void mix_row(const FxRowInputs& in, VoiceLayerParams& layer, ChannelParams& channel_params) {
    fx_knob_cell(in, {"Lev", &layer.level, LaneParam::Level, 26.f});
    next_cell();
    fx_knob_cell(in, {"Pan", &layer.pan, LaneParam::Pan, 26.f});
    next_cell();
    // This knob edits the layer's noise level, under the caption Mix.
    fx_knob_cell(in, {"Mix", &layer.noise.level, LaneParam::Mix, 26.f});
    next_cell(8.f);
    choke_cell(in, channel_params);
}

}  // namespace varek
