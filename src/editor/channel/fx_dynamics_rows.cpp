/*
 * Builds the Dynamics page from fx_widgets cells. dynamics_page draws channel-wide controls whose
 * widget ids carry only the channel number. shaper_click_row draws per-layer controls whose ids
 * also carry the layer, so the two layers' drop-downs keep separate ImGui state. Each selector
 * reads the shown index when the frame begins and writes only a changed pick through the row's
 * setter.
 */
#include "editor/channel/fx_dynamics_rows.h"

#include <string>
#include <vector>

#include "editor/channel/fx_control_edits.h"
#include "editor/channel/osc_selector_edits.h"
#include "editor/look/pattern_style.h"
#include "params/channel_enums.h"

namespace varek {
namespace {

constexpr Rgba CELL_LABEL_GREY{120, 120, 120};

template <std::size_t N>
std::vector<std::string> names_of(const std::array<std::string_view, N>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

std::string dynamics_id(const char* name, std::size_t channel) {
    // The ## prefix hides the text and leaves it as the widget's id: ("sc_source_", 2) gives
    // "##sc_source_2".
    return std::string("##") + name + std::to_string(channel);
}

std::string dynamics_id(const char* name, std::size_t channel, bool layer_b) {
    // Adds a layer suffix: ("click_type_", 3, true) gives "##click_type_3_1".
    return dynamics_id(name, channel) + "_" + (layer_b ? "1" : "0");
}

// A drop-down over an enumeration's names that writes a changed pick.
template <std::size_t N>
void enum_combo(const FxRowInputs& in, EnumParam& param, const std::array<std::string_view, N>& names,
                const std::string& id, float width, const std::string& closed_prefix = {}) {
    // Built on the first call and reused in later frames.
    static const std::vector<std::string> items = names_of(names);
    // A stored index outside the names falls back to the first, so the closed text never reads
    // past the array.
    const int shown = shown_choice(param.index(), int(N));
    const int picked =
        fx_combo(id, width, closed_prefix + std::string(names[std::size_t(shown)]), items, shown);
    pick_if_changed(param, in.setter, shown, picked);
}

void sidechain_cell(const FxRowInputs& in, ChannelParams& channel_params, std::size_t channel) {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> texts;
        // Nine entries: "Off", then "Ch 1" to "Ch 8".
        for (int i = 0; i < 9; ++i) texts.push_back(sidechain_item_text(i));
        return texts;
    }();
    ImGui::BeginGroup();
    styled_label("SC", CELL_LABEL_GREY, 9.f);
    EnumParam& source = channel_params.sc_source;
    const int shown = shown_choice(source.index(), 9);
    const int picked =
        fx_combo(dynamics_id("sc_source_", channel), 46.f, sidechain_closed_text(shown), items, shown);
    pick_if_changed(source, in.setter, shown, picked);
    ImGui::EndGroup();
}

void click_column(const FxRowInputs& in, VoiceLayerParams& layer, std::size_t channel, bool layer_b) {
    FxParams& fx = layer.fx;
    ImGui::BeginGroup();
    push_text_style(10.f, false);
    ImGui::TextUnformatted("Click");
    pop_text_style();
    enum_combo(in, fx.click_type, CLICK_TYPE_NAMES, dynamics_id("click_type_", channel, layer_b), 80.f);
    // The click knobs get no label of their own, only the column's heading.
    fx_knob_cell(in, {{}, &fx.click_level, LaneParam::ClickLevel, 18.f});
    next_cell();
    fx_knob_cell(in, {{}, &fx.click_tune, LaneParam::ClickTune, 18.f});
    next_cell();
    fx_knob_cell(in, {{}, &fx.click_duration, LaneParam::ClickDuration, 18.f});
    ImGui::EndGroup();
}

void topology_column(const FxRowInputs& in, VoiceLayerParams& layer, std::size_t channel, bool layer_b) {
    ImGui::BeginGroup();
    push_text_style(10.f, false);
    ImGui::TextUnformatted("Topo");
    pop_text_style();
    enum_combo(in, layer.sat_topology, SAT_TOPOLOGY_NAMES, dynamics_id("sat_topo_", channel, layer_b), 90.f);
    enum_combo(in, layer.hat_mode, HAT_MODE_NAMES, dynamics_id("hat_mode_", channel, layer_b), 90.f, "Hat: ");
    fx_knob_cell(in, {{}, &layer.feedback_amount, LaneParam::FeedbackAmt, 18.f});
    next_cell();
    const bool ring = layer.osc_ring_mod.value();
    // Clicking toggles: the setter receives the inverse of the value read this frame.
    if (selectable_label("Ring##osc_ring_mod", ring)) set_switch(layer.osc_ring_mod, in.setter, !ring);
    ImGui::EndGroup();
}

}  // namespace

void dynamics_page(const FxRowInputs& in, ChannelParams& channel_params, std::size_t channel) {
    fx_knob_cell(in, {"TAtk", &channel_params.trans_attack, LaneParam::TransAttack, 22.f});
    next_cell();
    fx_knob_cell(in, {"TSus", &channel_params.trans_sustain, LaneParam::TransSustain, 22.f});
    // Passing 4 to next_cell between groups sets the transient pair, the compressor pair and the
    // sidechain apart.
    next_cell(4.f);
    fx_knob_cell(in, {"Thr", &channel_params.comp_thresh, LaneParam::CompThresh, 22.f});
    next_cell();
    fx_knob_cell(in, {"Rat", &channel_params.comp_ratio, LaneParam::CompRatio, 22.f});
    next_cell(4.f);
    sidechain_cell(in, channel_params, channel);
}

void shaper_click_row(const FxRowInputs& in, VoiceLayerParams& layer, std::size_t channel, bool layer_b) {
    click_column(in, layer, channel, layer_b);
    next_cell();
    topology_column(in, layer, channel, layer_b);
}

}  // namespace varek
