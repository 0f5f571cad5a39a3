/*
 * Works out what the noise column shows, with no drawing of its own. It maps a noise type to the
 * section below the type row, names the types and envelope modes, and cycles the envelope mode. It
 * builds the knob table for whichever of the two noise sources is shown, turns the filter settings
 * into a picture, and picks the slice button's look and the part of the sample overview the strip
 * covers. The view calls these functions every frame and acts on what they return. Only a source
 * index of 1 selects the second source, and the same test is used throughout.
 */
#include "editor/channel/noise_source_rules.h"

#include <algorithm>
#include <cmath>

#include "editor/channel/fx_control_edits.h"
#include "params/channel_enums.h"

namespace varek {

GuiId noise_view_id(std::size_t channel, bool layer_b) {
    // The key differs from osc_view_id's "osc_view_ch" prefix, so the noise and oscillator
    // steppers keep separate memories; channel 3, layer B gives "noise_view_ch3_layertrue".
    const std::string name =
        "noise_view_ch" + std::to_string(channel) + "_layer" + (layer_b ? "true" : "false");
    return gui_id(name);
}

NoiseSourceParams& shown_noise_source(VoiceLayerParams& layer, unsigned noise_layer) {
    // Only 1 picks the second source; 0, 2 or any larger value shows the first. noise_knob_cells
    // makes the same test, so its pointers and destinations match this choice.
    if (noise_layer == 1) return layer.noise2;
    return layer.noise;
}

NoiseSection noise_section(int type_index) {
    switch (type_index) {
        case NOISE_TYPE_SAMPLE:
            return NoiseSection::SampleColumn;
        case NOISE_TYPE_METALLIC:
            return NoiseSection::MetalColumn;
        case NOISE_TYPE_KARPLUS:
            return NoiseSection::Karplus;
        // White, pink, brown and velvet fall here, and so does any unknown or negative index,
        // which gets the envelope alone.
        default:
            return NoiseSection::Envelope;
    }
}

std::string_view noise_type_label(int type_index) {
    return NOISE_TYPE_NAMES[std::size_t(shown_choice(type_index, int(NOISE_TYPE_NAMES.size())))];
}

std::string_view noise_env_mode_label(int mode_index) {
    return NOISE_ENV_MODE_NAMES[std::size_t(shown_choice(mode_index, int(NOISE_ENV_MODE_NAMES.size())))];
}

// An index outside 0..2, such as -1 or 7, moves to 1, the same as a click from 0.
int next_noise_env_mode(int mode_index) {
    switch (mode_index) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 0;
        default:
            return 1;
    }
}

NoiseKnobCells noise_knob_cells(VoiceLayerParams& layer, unsigned noise_layer) {
    const bool second = noise_layer == 1;
    NoiseSourceParams& n = shown_noise_source(layer, noise_layer);
    // For the second source each destination switches to its Noise2 lane.
    auto pick = [second](LaneParam first, LaneParam other) { return second ? other : first; };
    using L = LaneParam;
    NoiseKnobCells c;
    // The mix and level2 always point into noise2, whichever source is shown. level2 has no label
    // and uses L::None, so it can't be a modulation target.
    c.layer_mix = {"Mix", &layer.noise2.layer_mix, L::NoiseLayerMix, 24.f};
    c.level2 = {"", &layer.noise2.level, L::None, 24.f};
    c.attack = {"Att", &n.attack, pick(L::NoiseAttack, L::Noise2Attack), 30.f};
    c.decay = {"Dec", &n.decay, pick(L::NoiseDecay, L::Noise2Decay), 30.f};
    c.sample_pitch = {"P", &n.sample_pitch, pick(L::SamplePitch, L::Noise2SamplePitch), 24.f};
    c.sample_start = {"S", &n.sample_start, pick(L::SampleStart, L::Noise2SampleStart), 24.f};
    c.sample_length = {"L", &n.sample_length, pick(L::SampleLength, L::Noise2SampleLength), 24.f};
    c.metal_tune = {"T", &n.metal_tune, pick(L::MetalTune, L::Noise2MetalTune), 24.f};
    c.metal_feedback = {"F", &n.metal_feedback, pick(L::MetalFeedback, L::Noise2MetalFeedback), 24.f};
    c.metal_damp = {"D", &n.metal_damp, pick(L::MetalDamp, L::Noise2MetalDamp), 24.f};
    // The Karplus-Strong knobs use L::None for both sources, so they have no destination.
    c.karplus_freq = {"Freq", &n.karplus_freq, L::None, 28.f};
    c.karplus_decay = {"Decay", &n.karplus_decay, L::None, 28.f};
    c.karplus_damp = {"Damp", &n.karplus_damp, L::None, 28.f};
    c.wire_mix = {"Mix", &n.wire_mix, pick(L::WireMix, L::Noise2WireMix), 22.f};
    c.wire_tune = {"Tune", &n.wire_tune, pick(L::WireTune, L::Noise2WireTune), 22.f};
    c.wire_tension = {"Tens", &n.wire_tension, pick(L::WireTension, L::Noise2WireTension), 22.f};
    c.wire_damping = {"Damp", &n.wire_damping, pick(L::WireDamping, L::Noise2WireDamping), 22.f};
    c.noise_color = {"Color", &n.noise_color, pick(L::NoiseColor, L::Noise2Color), 22.f};
    c.filter_freq = {"Freq", &n.filter_freq, pick(L::NoiseFilter, L::Noise2Filter), 50.f};
    c.filter_q = {"Q", &n.filter_q, pick(L::NoiseFilterQ, L::Noise2FilterQ), 28.f};
    return c;
}

NoiseFilterPicture noise_filter_picture(const NoiseSourceParams& noise) {
    NoiseFilterPicture p;
    p.mode = shown_choice(noise.filter_mode.index(), int(FILTER_MODE_NAMES.size()));
    p.model = shown_choice(noise.filter_model.index(), int(FILTER_MODEL_NAMES.size()));
    p.cutoff = noise.filter_freq.value();
    // Q is clamped to 0.5..30 and then mapped in a straight line onto 0..1. Q 15 gives (15 - 0.5)
    // / 29.5 ≈ 0.49; Q 0.2 is clamped first and gives 0.
    p.resonance = std::clamp((std::clamp(noise.filter_q.value(), 0.5f, 30.f) - 0.5f) / 29.5f, 0.f, 1.f);
    return p;
}

SliceButtonLook slice_button_look(std::size_t marker_count) {
    // Grey scissors alone when there are no markers; with markers the count follows the symbol, in
    // yellow.
    if (marker_count == 0) return {"✂", Rgba{120, 120, 120, 255}};
    return {"✂ " + std::to_string(marker_count), Rgba{255, 220, 50, 255}};
}

StripRange overview_strip_range(float start_percent, float length_percent, std::size_t points) {
    // Zero points counts as one, so n - 1 below can't wrap around.
    const std::size_t n = std::max<std::size_t>(points, 1);
    // std::max/min pass a NaN setting through; the strip then shows the start.
    const float s = std::isnan(start_percent) ? 0.f : std::clamp(start_percent / 100.f, 0.f, 1.f);
    const float l = std::isnan(length_percent) ? 0.001f : std::clamp(length_percent / 100.f, 0.001f, 1.f);
    // Start 25 % and length 50 % over 256 points give first 64, count 128, end 192. Start 100 %
    // rounds to n, and this min pulls it back to n - 1, so one value still shows.
    const std::size_t first = std::min(std::size_t(std::lround(s * float(n))), n - 1);
    const std::size_t count = std::clamp<std::size_t>(std::size_t(std::lround(l * float(n))), 1, n);
    // The end is capped at n. Start 80 % and length 50 % over 100 points give [80, 100).
    return {first, std::min(first + count, n)};
}

}  // namespace varek
