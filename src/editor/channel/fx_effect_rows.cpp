/*
 * Draws the effect pages of one voice layer as rows of fx_widgets knob cells, with selectors
 * writing through fx_control_edits. Most pages are fixed knob lists joined by next_cell. eq_page
 * first measures each cell's label and caption. It then asks fit_eq_row for a knob size and gaps
 * that fit the column's item width, and draws with that fit. Ids that could repeat across channels
 * or layers carry the channel and layer after ##.
 */
#include "editor/channel/fx_effect_rows.h"

#include <algorithm>
#include <array>
#include <string>

#include "editor/channel/eq_row_fit.h"
#include "editor/channel/fx_captions.h"
#include "editor/channel/fx_control_edits.h"
#include "editor/channel/osc_selector_edits.h"
#include "editor/look/pattern_style.h"
#include "params/channel_enums.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

constexpr float GAP = 4.f;
constexpr float EQ_LABEL_SIZE = 9.f;
constexpr float EQ_CAPTION_SIZE = 7.5f;

// One EQ knob: its label in the band's colour (the gain's strong), the
// knob, and its caption.
struct EqCell {
    std::string_view label;
    // Points into the layer's FxParams; eq_page builds the cells anew on each call.
    FloatParam* param;
    // None for the low and high frequency knobs.
    LaneParam ring;
    Rgba colour;
    bool gain;

    std::string caption() const {
        // Formatted from the parameter's current value on each call.
        return gain ? eq_gain_caption(param->value()) : eq_freq_caption(param->value());
    }
    // The wider of the label and the caption.
    float text_width() const {
        // Measured with the same size and push_text_style arguments the drawn label gets, so the
        // fit matches the drawn row.
        push_text_style(EQ_LABEL_SIZE, gain);
        const float label_width = ImGui::CalcTextSize(label.data(), label.data() + label.size()).x;
        pop_text_style();
        push_text_style(EQ_CAPTION_SIZE, false);
        const float caption_width = ImGui::CalcTextSize(caption().c_str()).x;
        pop_text_style();
        return std::max(label_width, caption_width);
    }
    void draw(const FxRowInputs& in, float diameter) const {
        ImGui::BeginGroup();
        fx_knob_cell(in, FxKnob{label, param, ring, diameter, EQ_LABEL_SIZE, colour, gain});
        // The caption sits below the knob in the same group, so the cell's width covers both.
        styled_label(caption(), EQ_CAPTION_COLOUR, EQ_CAPTION_SIZE);
        ImGui::EndGroup();
    }
};

const std::array<std::string, 8>& distort_algo_items() {
    // The eight algorithm names, copied once into strings for fx_combo's item list.
    static const std::array<std::string, 8> items = [] {
        std::array<std::string, 8> names;
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::string(DISTORT_ALGO_NAMES[i]);
        return names;
    }();
    return items;
}

}  // namespace

void delay_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    fx_knob_cell(in, {"Send", &fx.delay_send, LaneParam::DelaySend, 30.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Time", &fx.delay_time, LaneParam::DelayTime, 30.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Fdbk", &fx.delay_feedback, LaneParam::DelayFeedback, 30.f});
}

void reverb_mode_selector(const FxRowInputs& in, VoiceLayerParams& layer) {
    EnumParam& mode = layer.fx.reverb_mode;
    push_text_style(10.f, false);
    ImGui::TextUnformatted("Mode:");
    pop_text_style();
    // Only index 1 counts as Hall; any other stored value shows TinCan as selected.
    const bool hall = mode.index() == 1;
    next_cell();
    // pick_choice writes even when the label that is already selected is clicked.
    if (selectable_label("TinCan##reverb_mode", !hall)) pick_choice(mode, in.setter, 0);
    next_cell();
    if (selectable_label("Hall##reverb_mode", hall)) pick_choice(mode, in.setter, 1);
}

void reverb_knobs(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    const FxKnob knobs[] = {
        {"Send", &fx.reverb_send, LaneParam::ReverbSend, 26.f},
        {"Size", &fx.reverb_size, LaneParam::ReverbSize, 26.f},
        {"Dcy", &fx.reverb_decay, LaneParam::ReverbDecay, 26.f},
        {"Dmp", &fx.reverb_damp, LaneParam::ReverbDamp, 26.f},
        {"Pnch", &fx.reverb_pinch, LaneParam::ReverbPinch, 26.f},
        {"Sqz", &fx.reverb_squeeze, LaneParam::ReverbSqueeze, 26.f},
    };
    for (std::size_t i = 0; i < std::size(knobs); ++i) {
        if (i > 0) next_cell();
        fx_knob_cell(in, knobs[i]);
    }
}

void eq_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    const std::array<EqCell, 6> cells{{
        {"LO F", &fx.eq_low_freq, LaneParam::None, EQ_LOW_COLOUR, false},
        {"LO G", &fx.eq_low_gain, LaneParam::EqLowGain, EQ_LOW_COLOUR, true},
        {"MD F", &fx.eq_mid_freq, LaneParam::EqMidFreq, EQ_MID_COLOUR, false},
        {"MD G", &fx.eq_mid_gain, LaneParam::EqMidGain, EQ_MID_COLOUR, true},
        {"HI F", &fx.eq_high_freq, LaneParam::None, EQ_HIGH_COLOUR, false},
        {"HI G", &fx.eq_high_gain, LaneParam::EqHighGain, EQ_HIGH_COLOUR, true},
    }};
    std::array<float, 6> text_widths{};
    // Widths are measured before fitting, because the fit keeps each cell at least as wide as its
    // texts.
    for (std::size_t i = 0; i < cells.size(); ++i) text_widths[i] = cells[i].text_width();
    // The row starts at the column's left edge; the column sets the item width.
    const EqRowFit fit = fit_eq_row(ImGui::CalcItemWidth(), text_widths, ImGui::GetStyle().ItemSpacing.x);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // An odd i follows a band's frequency knob, so it takes the pair gap. An even i starts a
        // new band, so i = 2 and i = 4 take the band gap.
        if (i > 0) next_cell(i % 2 == 1 ? fit.pair_gap : fit.band_gap);
        cells[i].draw(in, fit.diameter);
    }
}

void phaser_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    fx_knob_cell(in, {"Rate", &fx.phaser_rate, LaneParam::PhaserRate, 30.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Depth", &fx.phaser_depth, LaneParam::PhaserDepth, 30.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Fdbk", &fx.phaser_feedback, LaneParam::PhaserFeedback, 30.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Mix", &fx.phaser_mix, LaneParam::PhaserMix, 30.f});
}

void chorus_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    fx_knob_cell(in, {"Rate", &fx.chorus_rate, LaneParam::ChorusRate, 32.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Depth", &fx.chorus_depth, LaneParam::ChorusDepth, 32.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Mix", &fx.chorus_mix, LaneParam::ChorusMix, 32.f});
    next_cell(6.f);
    ImGui::BeginGroup();
    // Fourteen points of empty space lower the checkbox within the row of knobs.
    ImGui::Dummy(ImVec2(0.f, 14.f));
    bool bass = fx.chorus_bass_mode.value();
    push_text_style(10.f, false);
    const bool changed = widget::checkbox("Bass##chorus_bass", bass);
    pop_text_style();
    // checkbox edits the local copy, and the parameter is written only on a change.
    if (changed) set_switch(fx.chorus_bass_mode, in.setter, bass);
    ImGui::EndGroup();
}

void ring_mod_wave_selector(const FxRowInputs& in, VoiceLayerParams& layer) {
    // The text after ## gives each button an id distinct from other widgets with the same words.
    static constexpr const char* LABELS[] = {"Sine##ring_wave", "Tri##ring_wave", "Sqr##ring_wave",
                                             "Saw##ring_wave", "Pls##ring_wave"};
    EnumParam& wave = layer.fx.ring_mod_wave;
    styled_label("Wave:", Rgba{80, 200, 180}, 9.5f);
    // A stored wave outside 0..4 highlights the first button.
    const int current = shown_choice(wave.index(), 5);
    for (int i = 0; i < 5; ++i) {
        next_cell();
        const bool on = i == current;
        if (framed_button(LABELS[i], on ? Rgba{35, 80, 130} : Rgba{0, 0, 0, 35},
                          on ? Rgba{70, 160, 220} : Rgba{45, 45, 45}, ImVec2(26.f, 16.f), 9.f)) {
            pick_choice(wave, in.setter, i);
        }
    }
}

void ring_mod_knobs(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    fx_knob_cell(in, {"Freq", &fx.ring_mod_freq, LaneParam::RingModFreq, 30.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Mix", &fx.ring_mod_mix, LaneParam::RingModMix, 30.f});
    next_cell(GAP);
    // A smaller knob with a 9.5-point label in the purple the activity box uses for its stereo
    // caption.
    fx_knob_cell(in, {"Stero", &fx.ring_mod_stereo, LaneParam::None, 26.f, 9.5f, Rgba{180, 120, 255, 210}});
}

void distortion_page(const FxRowInputs& in, VoiceLayerParams& layer, std::size_t channel, bool layer_b) {
    FxParams& fx = layer.fx;
    ImGui::BeginGroup();
    fx_knob_cell(in, {"Dist", &fx.distort, LaneParam::Distort, 28.f});
    // The size of DISTORT_ALGO_NAMES bounds the shown index, so the closed text stays inside the
    // array.
    const int shown = shown_choice(fx.distort_algo.index(), int(DISTORT_ALGO_NAMES.size()));
    // The channel and layer in the id keep each combo's state separate: channel 2, layer B gives
    // "##dist_algo_2_1".
    const std::string id = "##dist_algo_" + std::to_string(channel) + "_" + std::to_string(layer_b ? 1 : 0);
    const int picked =
        fx_combo(id, 70.f, DISTORT_ALGO_NAMES[std::size_t(shown)], distort_algo_items(), shown);
    pick_if_changed(fx.distort_algo, in.setter, shown, picked);
    ImGui::EndGroup();
    next_cell(GAP);
    fx_knob_cell(in, {"Wide", &fx.widener_amt, LaneParam::WidenerAmt, 28.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Fold", &fx.wavefold_amt, LaneParam::WavefoldAmt, 28.f});
}

void bitcrush_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    fx_knob_cell(in, {"Crush", &fx.bit_crush, LaneParam::BitCrush, 36.f});
    next_cell(GAP);
    // Mix and Dither carry no modulation lane.
    fx_knob_cell(in, {"Mix", &fx.bit_crush_mix, LaneParam::None, 36.f});
    next_cell(GAP);
    fx_knob_cell(in, {"Dither", &fx.bit_crush_dither, LaneParam::None, 36.f});
}

void freq_shift_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    fx_knob_cell(in, {"Hz", &fx.freq_shift, LaneParam::FreqShift, 38.f});
    next_cell();
    fx_knob_cell(in, {"Mix", &fx.freq_shift_mix, LaneParam::FreqShiftMix, 38.f});
}

void spectral_page(const FxRowInputs& in, VoiceLayerParams& layer) {
    FxParams& fx = layer.fx;
    const FxKnob knobs[] = {
        {"Send", &fx.spectral_send, LaneParam::None, 28.f},
        {"Gate", &fx.spectral_gate, LaneParam::None, 28.f},
        {"Tilt", &fx.spectral_tilt, LaneParam::None, 28.f},
        {"Blur", &fx.spectral_morph, LaneParam::None, 28.f},
        {"Smooth", &fx.spectral_smooth, LaneParam::None, 28.f},
    };
    for (std::size_t i = 0; i < std::size(knobs); ++i) {
        if (i > 0) next_cell();
        fx_knob_cell(in, knobs[i]);
    }
}

void freeze_checkbox(const FxRowInputs& in, BoolParam& param) {
    bool frozen = param.value();
    // The param's address scopes the "Freeze" id, so several freeze checkboxes can share one
    // label.
    ImGui::PushID(&param);
    const bool changed = widget::checkbox("Freeze", frozen);
    ImGui::PopID();
    if (changed) set_switch(param, in.setter, frozen);
}

}  // namespace varek
