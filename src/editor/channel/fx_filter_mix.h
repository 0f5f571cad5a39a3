#pragma once
// The voice filter section and the mix row that close the mix and effects
// page under every tab. The filter's cutoff, resonance and drive and the
// layer's level, pan and noise mix belong to the edited layer; the drive
// type and the choke group belong to the channel, so both layers show and
// change the same ones.
//
// Threads: GUI thread, inside a frame.

#include <cstddef>

#include "editor/channel/fx_widgets.h"
#include "params/channel_params.h"
#include "params/voice_layer_params.h"

namespace varek {

void voice_filter_section(const FxRowInputs& in, VoiceLayerParams& layer, ChannelParams& channel_params,
                          std::size_t channel);
void mix_row(const FxRowInputs& in, VoiceLayerParams& layer, ChannelParams& channel_params);

}  // namespace varek
