#pragma once
// Non-parameter state that the groups below the root keep in the host's
// project, gathered as key -> text maps. Keys take the same prefixes on the
// way up as identifiers do ("_" for layer A, "b__" for layer B), and lose
// them on the way down. No channel or layer keeps such a field today, so the
// maps are empty; a field added to a layer is written and read here.
// Main thread or the host's state thread; no parameter is read or changed.

#include "params/channel_params.h"

#include <map>
#include <string>

namespace varek {

using PersistedFields = std::map<std::string, std::string>;

PersistedFields serialize_layer_fields(const VoiceLayerParams& layer);
void deserialize_layer_fields(VoiceLayerParams& layer, const PersistedFields& fields);

// Layer A's keys under "_", layer B's under "b__".
PersistedFields serialize_channel_fields(const ChannelParams& channel);
// Hands the "_" keys (prefix removed) to layer A and the "b__" keys to layer
// B; other keys are ignored.
void deserialize_channel_fields(ChannelParams& channel, const PersistedFields& fields);

}  // namespace varek
