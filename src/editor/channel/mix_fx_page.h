#pragma once
// The channel editor's first column: the MIX / FX page. A heading, two rows
// of tabs choosing one of eleven effect pages, that effect's controls with
// a live picture of what it does, then the voice filter section and the mix
// row. It edits the voice layer (A or B) of the selected channel that the
// channel panel has chosen; the dynamics, sidechain, drive type and choke
// controls edit the channel itself.
//
// Threads: GUI thread, once per frame.

#include <cstddef>

#include "editor/channel/mod_ring_context.h"
#include "editor/editor_context.h"
#include "engine/synth/channel_meters.h"
#include "framework/params/param_setter.h"
#include "params/channel_params.h"
#include "params/voice_layer_params.h"

namespace varek {

struct MixFxInputs {
    std::size_t channel = 0;  // 0..7
    bool layer_b = false;
    VoiceLayerParams& layer;  // the edited layer of the channel
    ParamSetter& setter;
    const ModRingContext& rings;
    ChannelParams& channel_params;
    const ChannelMeters& monitor;  // the spectral picture's band levels
};

// Any thread. Where an item `item_width` wide starts in a column
// `column_width` wide so that it stands centred: at the left edge when it
// is as wide as the column or wider.
float centred_offset(float column_width, float item_width);

// GUI thread. The page in its framed column, exactly `width` points wide.
void mix_fx_panel(EditorContext& ui, float width, const MixFxInputs& in);

// GUI thread. The page alone at the cursor.
void mix_fx_page(EditorContext& ui, const MixFxInputs& in);

}  // namespace varek
