#pragma once
// The channel editor's oscillator column: one of the edited layer's two
// oscillators at a time (a stepper switches, and each channel and layer
// remembers its choice while the editor runs), with its envelope, pitch,
// wave and type, a live picture of the waveform, pulse, sync and sub, and
// one group per synthesis type. Groups that do not apply to the type stay
// on screen, dimmed and deaf to input.
//
// Threads: GUI thread, inside a frame.

#include <cstddef>

#include "editor/channel/mod_ring_context.h"
#include "editor/editor_context.h"
#include "editor/gui_memory.h"
#include "framework/params/param_setter.h"
#include "params/voice_layer_params.h"

namespace varek {

struct OscSectionInputs {
    std::size_t channel = 0;
    bool layer_b = false;
    VoiceLayerParams& layer;
    ParamSetter& setter;
    const ModRingContext& rings;
};

// Any thread. Where a channel and layer keep the oscillator shown (0 or
// absent: oscillator 1; 1: oscillator 2).
GuiId osc_view_id(std::size_t channel, bool layer_b);

// The column `width` points wide: the framed box and the section in it.
void osc_section_frame(EditorContext& ui, float width, const OscSectionInputs& in);

// The section's content.
void oscillator_section(EditorContext& ui, const OscSectionInputs& in);

}  // namespace varek
