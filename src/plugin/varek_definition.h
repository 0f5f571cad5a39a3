#pragma once
// The instrument as the plug-in wrappers present it: identity, audio
// layouts, MIDI ports and how an instance's body is built (on the
// construction thread; a failure is a refused instance, never the end of the
// host's process).

#include "framework/plugin_definition.h"

namespace varek {

// Any thread. Built on the first call; lives until the library is unloaded.
const PluginDefinition& varek_plugin_definition();

}  // namespace varek
