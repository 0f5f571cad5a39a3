#pragma once
// The channel editor's noise and source column: one of the edited voice
// layer's two noise sources at a time (a stepper switches; each channel
// remembers its choice per voice layer while the editor runs), its type and
// the controls of that type (an envelope, a sample slot with Load... and
// Create, a metallic resonator, a Karplus-Strong string), the snare wire
// and the noise filter with its response. A sample slot that holds a sample
// also shows the slice button and an overview strip of the part of the
// sample that plays.
//
// Threads: GUI thread, inside a frame. "Load..." starts a dialog worker
// (channel/load_sample_dialog.h) and returns at once.

#include <cstddef>

#include "editor/channel/mod_ring_context.h"
#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "params/voice_layer_params.h"

namespace varek {

struct NoiseSourceInputs {
    std::size_t channel = 0;
    bool layer_b = false;
    VoiceLayerParams& layer;
    ParamSetter& setter;
    const ModRingContext& rings;
    EditorState& state;
};

// The column `width` points wide: the framed box and the view in it.
void noise_source_frame(EditorContext& ui, float width, const NoiseSourceInputs& in);

// The view's content.
void noise_source_view(EditorContext& ui, const NoiseSourceInputs& in);

}  // namespace varek
