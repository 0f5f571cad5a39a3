#pragma once
// What the noise and source column shows and what its clicks do, apart
// from the drawing: which of the layer's two noise sources is on screen
// (each channel remembers its choice per voice layer), which section the
// noise type brings, the envelope-mode button, the knob table with each
// knob's modulation destination, the slice button's look, and the part of
// the sample the overview strip shows.
//
// Threads: GUI thread (the rules: any thread).

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/channel/osc_section_rules.h"
#include "editor/gui_memory.h"
#include "params/voice_layer_params.h"
#include "soundgen/sample_overview.h"
#include "widgets/rgba.h"

namespace varek {

inline constexpr int NOISE_TYPE_METALLIC = 3;
inline constexpr int NOISE_TYPE_SAMPLE = 5;
inline constexpr int NOISE_TYPE_KARPLUS = 6;

// Any thread. Where a channel and voice layer keep the noise source shown
// (0 or absent: the first; 1: the second).
GuiId noise_view_id(std::size_t channel, bool layer_b);

// The noise source shown: the first (`NoiseParams`) or the second.
NoiseSourceParams& shown_noise_source(VoiceLayerParams& layer, unsigned noise_layer);

// What the noise type brings below the type row.
enum class NoiseSection {
    Envelope,      // white, pink, brown, velvet and unknown types
    SampleColumn,  // the envelope beside the sample column
    MetalColumn,   // the envelope beside the metallic column
    Karplus,
};
// Any thread.
NoiseSection noise_section(int type_index);

// Any thread. The type combo's name of a type index (unknown: "White").
std::string_view noise_type_label(int type_index);
// Any thread. The envelope button's text ("Exp", "Linear", "Mod"; unknown:
// "Exp") and the mode a click moves to: Exp → Linear → Mod → Exp, an
// unknown one to Linear.
std::string_view noise_env_mode_label(int mode_index);
int next_noise_env_mode(int mode_index);

// The column's knobs for noise source 1 or 2 of `layer`. The layer mix and
// the second source's level edit the second source's group whichever is
// shown; the Karplus-Strong knobs and that level are no destinations.
struct NoiseKnobCells {
    OscKnobCell layer_mix;
    OscKnobCell level2;  // the type row's unlabelled knob (second source only)
    OscKnobCell attack, decay;
    OscKnobCell sample_pitch, sample_start, sample_length;
    OscKnobCell metal_tune, metal_feedback, metal_damp;
    OscKnobCell karplus_freq, karplus_decay, karplus_damp;
    OscKnobCell wire_mix, wire_tune, wire_tension, wire_damping, noise_color;
    OscKnobCell filter_freq, filter_q;
};
// GUI thread.
NoiseKnobCells noise_knob_cells(VoiceLayerParams& layer, unsigned noise_layer);

// The noise filter's picture: the type and model (unknown: 0), the cutoff
// in Hz and the resonance 0..1 from Q 0.5..30.
struct NoiseFilterPicture {
    int mode = 0;
    int model = 0;
    float cutoff = 1000.f;
    float resonance = 0.f;
};
// GUI thread.
NoiseFilterPicture noise_filter_picture(const NoiseSourceParams& noise);

// The slice button: "✂ n" in yellow with markers, a grey "✂" without.
struct SliceButtonLook {
    std::string text;
    Rgba colour;
};
// Any thread.
SliceButtonLook slice_button_look(std::size_t marker_count);

// The overview values the strip shows: [first, end) of OVERVIEW_POINTS,
// the part between the sample's start and start + length (in percent); at
// least one value.
struct StripRange {
    std::size_t first = 0;
    std::size_t end = OVERVIEW_POINTS;

    bool operator==(const StripRange&) const = default;
};
// Any thread.
StripRange overview_strip_range(float start_percent, float length_percent,
                                std::size_t points = OVERVIEW_POINTS);

}  // namespace varek
