#pragma once
// The Dynamics page's controls: the channel's transient shaper, compressor
// and sidechain source (shared by both voice layers), then the edited
// layer's click, saturation placement, hi-hat mode, feedback and ring
// switch (each layer its own).
//
// Threads: GUI thread, inside a frame.

#include <cstddef>

#include "editor/channel/fx_widgets.h"
#include "params/channel_params.h"
#include "params/voice_layer_params.h"

namespace varek {

void dynamics_page(const FxRowInputs& in, ChannelParams& channel_params, std::size_t channel);
void shaper_click_row(const FxRowInputs& in, VoiceLayerParams& layer, std::size_t channel, bool layer_b);

}  // namespace varek
