#pragma once
// The state a host saves with its project (and in its presets) for one
// instance: every host parameter's plain value by identifier, and the
// parameter tree's persisted fields. Stored as one compact JSON text:
//
//   {"format":"varek-state","version":1,
//    "params":{"gain":0.8,...},"fields":{"patterns":"[...]",...}}
//
// Values are plain (in the parameter's own unit; an enumeration's choice
// index, a switch's 0 or 1), so a saved state survives a change of range
// display. Reading checks the whole text before anything is applied: an
// empty, truncated or foreign text changes nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/params/host_param_table.h"
#include "framework/params_object.h"
#include "util/result.h"

namespace varek {

inline constexpr std::string_view PLUGIN_STATE_FORMAT = "varek-state";
inline constexpr std::uint64_t PLUGIN_STATE_VERSION = 1;
// Largest state text a wrapper reads from a host's stream (the patterns of a
// full project are a few megabytes).
inline constexpr std::uint64_t MAX_STATE_BYTES = std::uint64_t(256) << 20;

struct PluginState {
    // Identifier and plain value, in the order written.
    std::vector<std::pair<std::string, float>> params;
    PersistedFields fields;
};

// A state matched against an instance's parameters: one plain value per host
// parameter in list order (the saved one, or the default for a parameter the
// state does not hold) and the fields. Applying it only stores values.
struct ResolvedPluginState {
    std::vector<std::pair<Param*, float>> values;
    PersistedFields fields;
};

// Host thread (state save). Every parameter's current plain value and the
// tree's persisted fields.
PluginState capture_plugin_state(const HostParamTable& table, const ParamsObject& params);

// Any thread but the audio thread. The state as JSON text.
std::string write_plugin_state(const PluginState& state);

// Any thread but the audio thread. The state a text holds, or why it holds
// none. Unknown members are skipped; a value of null is passed over.
Result<PluginState> read_plugin_state(std::string_view text);

// Any thread but the audio thread. Identifiers the instance does not know are
// ignored; parameters the state does not name go back to their defaults, so
// a state always sets the whole instrument.
ResolvedPluginState resolve_plugin_state(const PluginState& state, const HostParamTable& table);

// Any thread but the audio thread, under the instance lock. Hands the fields
// to the tree, then stores every value.
void apply_plugin_state(const ResolvedPluginState& state, ParamsObject& params);

}  // namespace varek
