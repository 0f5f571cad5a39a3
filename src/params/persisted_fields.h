#pragma once
// Non-parameter state that the tree keeps in the host's project (and host
// presets) beside the parameter values, gathered as key -> text maps. The
// root keeps two fields:
//   "patterns"      compact JSON array of the 13 patterns, slot order
//   "sample_paths"  compact JSON array of the 16 sample slots, null or a path
// Below the root, keys take the same prefixes on the way up as identifiers
// do (channel n: suffix "_n"; layer A: prefix "_", layer B: "b__") and lose
// them on the way down. No channel or layer keeps such a field today, so
// their maps are empty; a field added to a layer is written and read here.
// Main thread or the host's state thread; no parameter is read or changed.

#include "params/channel_params.h"
#include "params/plugin_params.h"

#include <map>
#include <memory>
#include <optional>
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

// Host thread (state save), while the audio thread may run. "patterns" and
// "sample_paths", then the channels' fields. Each store is locked only while
// it is written; the patterns are written as they are even when an earlier
// holder of their lock failed, so a save never puts defaults in the place of
// the user's patterns.
PersistedFields serialize_persisted_fields(PluginParams& params);

using SamplePathList = std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT>;

// The root's fields read ahead of their restore; a field that was absent or
// did not read is empty and leaves its store as it was.
struct PreparedPersistedFields {
    std::optional<PatternSet> patterns;
    // The engine's copy of `patterns`, offered to the audio thread with them
    // (PluginParams::pattern_copies); after the swap, the copies that the
    // hand-over gave back, freed with this record.
    std::unique_ptr<PatternSet> engine_copy;
    std::unique_ptr<PatternSet> spent_copy;
    std::optional<SamplePathList> sample_paths;
};

// Any thread but the audio thread. Reads the root's fields; nothing is stored.
//   "patterns": any number of patterns; slot k takes pattern k, or a default
//     pattern when fewer were given; beyond 13 they are dropped.
//   "sample_paths": exactly 16 entries, each null or a text.
// A field that does not read (not JSON, a wrong type or count, trailing
// characters) is left out.
PreparedPersistedFields prepare_persisted_fields(const PersistedFields& fields);

// Host thread (state restore), while the audio thread may run; waits for
// each store. The fields as prepare_persisted_fields reads them, each in
// place or, when it does not read, its store exactly as it was; raises
// `patterns_dirty` once a new set is in place. Keys ending in "_n" go to
// channel n (n = 1..8) without the suffix.
void deserialize_persisted_fields(PluginParams& params, const PersistedFields& fields);

// Any thread, the audio thread included: never waits, allocates or frees.
// Exchanges the prepared fields with the stores' contents (raising
// `patterns_dirty` for a new set) and returns true, or returns false and
// changes nothing when a store's lock is busy. No channel or layer keeps a
// field yet; one that does must be prepared here as well.
bool try_swap_prepared_fields(PluginParams& params, PreparedPersistedFields& prepared);

}  // namespace varek
