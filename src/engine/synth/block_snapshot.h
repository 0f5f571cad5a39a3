#pragma once
// Once per audio block, before the engine renders: every channel's
// parameters become the record its voice plays, layers A and B blended by
// that voice's own morph (see engine/voice/layer_morph.h; a morph that moved
// since the voice last blended reaches the record as the voice's next note
// or block starts). While the engine's record switch is on, the block's
// changes against each voice's previous record are listed as well, channel
// 1 first, for the engine to send to the song as automation.
//
// The change list is the caller's and is reused block after block: it has
// room for every recordable value of every channel, so nothing is ever
// dropped and the audio thread never allocates, recording or not.

#include <array>
#include <cstddef>

#include "engine/synth/diff_voice_params.h"
#include "engine/synth/engine_shared.h"
#include "engine/synth/param_change.h"
#include "engine/voice/voice.h"
#include "params/plugin_params.h"
#include "util/fixed_capacity_list.h"

namespace varek {

inline constexpr std::size_t PARAM_CHANGE_CAPACITY = ENGINE_CHANNELS * DIFFED_PARAM_COUNT;

using ParamChangeList = FixedCapacityList<ParamChange>;

// Main thread (plug-in construction, export set-up). An empty list with room
// for PARAM_CHANGE_CAPACITY changes.
ParamChangeList make_param_change_list();

// Audio thread (or the export set-up thread for the export's own engine):
// no lock, no wait, no allocation. Empties `changes`; then for channel 1..8
// builds the record from `params` at the voice's morph where they were
// written since its last blend (else keeps that blend), lists its changes
// when `record` is on, and hands the record to the voice. `changes` must
// come from make_param_change_list. The engine's caller passes
// `engine.voices` and its record switch, read once for the block.
void snapshot_voice_params(const PluginParams& params, std::array<Voice, ENGINE_CHANNELS>& voices,
                           bool record, ParamChangeList& changes);

}  // namespace varek
