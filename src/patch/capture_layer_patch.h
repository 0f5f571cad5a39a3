#pragma once
// A voice layer's live parameter values as a patch, in the key vocabulary
// (patch/patch_keys.h). This is the writer of every patch the program saves
// from a channel: project files and undo snapshots (all 16 layers), "Save
// Preset..." (layer A) and the layer clipboard.

#include "params/channel_params.h"
#include "patch/parsed_patch.h"

#include <cstdint>

namespace varek {

// GUI thread (any thread that may read the parameters). Layer A when `layer`
// is 0, else layer B. Layer A's patch carries all 316 keys; layer B's 309:
// of the channel's own parameters only ChokeGroup travels with it. Reads
// each value once, without a lock; changes nothing. `is_microtonic` is false.
ParsedPatch capture_layer_patch(const ChannelParams& channel, std::uint8_t layer);

}  // namespace varek
