#pragma once
// The channels of an export that must render together: a voice keyed by
// another channel's side-chain takes that channel's level as it renders,
// so both render in one engine. Everything else that couples channels
// (chokes, song automation, mute and solo) is the sequencer's doing, which
// every engine of a split export runs in full.

#include <vector>

#include "engine/offline/offline_renderer.h"
#include "engine/synth/synth_engine.h"

namespace varek {

// Any thread. The channels joined by side-chain keys (a voice's sc_source
// 1..8 and the channel it names, in either direction and through chains of
// keys), as one set per group, ordered by their lowest channel; a channel
// keyed by no one and keying no one is a group of its own.
std::vector<RenderedChannels> side_chain_groups(const std::array<Voice, ENGINE_CHANNELS>& voices);

}  // namespace varek
