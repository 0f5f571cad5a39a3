/*
 * Turns stored oscillator choice indices into the choices and names the section shows. Every
 * function goes through index_or_first, so a negative or too-large index reads as the first entry
 * of its table.
 */
#include "editor/channel/osc_choices.h"

#include <cstddef>

namespace varek {
namespace {

// With a count of 27, index 27 or -1 gives 0 and index 26 stays 26.
int index_or_first(int index, std::size_t count) {
    return index >= 0 && std::size_t(index) < count ? index : 0;
}

}  // namespace

SynthType shown_synth_type(int index) {
    return SynthType(index_or_first(index, SYNTH_TYPE_NAMES.size()));
}

int shown_osc_wave(int index) {
    return index_or_first(index, OSC_WAVE_NAMES.size());
}

int shown_braids_model(int index) {
    return index_or_first(index, BRAIDS_MODEL_LABELS.size());
}

std::string_view synth_type_button_text(int index) {
    switch (shown_synth_type(index)) {
        case SynthType::Fm:
            return "FM";
        case SynthType::Ring:
            return "Ring";
        case SynthType::Cluster:
            return "Cluster";
        case SynthType::Granular:
            return "Granular";
        // Every type not listed above, including the fallback for an unknown index, reads "Wave".
        default:
            return "Wave";
    }
}

std::string_view pitch_mod_mode_text(int index) {
    return PITCH_MOD_MODE_NAMES[std::size_t(index_or_first(index, PITCH_MOD_MODE_NAMES.size()))];
}

}  // namespace varek
