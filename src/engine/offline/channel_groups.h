#pragma once
// The channels of an export that must render together: a voice keyed by
// another channel's side-chain takes that channel's level as it renders,
// so both render in one engine. Everything else that couples channels
// (chokes, song automation, mute and solo) is the sequencer's doing, which
// every engine of a split export runs in full.

#include <vector>

#include "engine/offline/offline_renderer.h"
#include "engine/synth/moved_params.h"
#include "engine/synth/synth_engine.h"

namespace varek {

// Any thread. The channels joined by side-chain keys (a record's sc_source
// 1..8 and the channel it names, in either direction and through chains of
// keys), as one set per group, ordered by their lowest channel; a channel
// keyed by no one and keying no one is a group of its own.
std::vector<RenderedChannels> side_chain_groups(const std::array<VoiceParams, ENGINE_CHANNELS>& records);

// Any thread. A rough guess at what rendering channel `record` costs,
// relative to a plain voice (1): its reverb, delay and other dearer effects
// add their shares; a channel no step of `patterns` triggers costs little.
double channel_render_cost(const VoiceParams& record, const MovedParams& moved, bool triggered);

// Any thread. The side-chain groups spread over shares, one per thread (at
// most `threads`, and no more than there are groups), by their guessed
// cost: the dearest group first, each onto the share with the least so far,
// share 0 starting with `mix_cost` (its thread mixes too). Share 0 comes
// first; groups that would fill a single share are all share 0's.
std::vector<RenderedChannels> channel_shares(const std::array<VoiceParams, ENGINE_CHANNELS>& records,
                                             const ChannelMovedParams& moved,
                                             const std::array<bool, ENGINE_CHANNELS>& triggered,
                                             std::size_t threads, double mix_cost);

}  // namespace varek
