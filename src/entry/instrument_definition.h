#pragma once
// The instrument as the plug-in formats and the standalone program present
// it: the plug-in's definition (identity, layouts, how its body is built)
// with the editor factory added. The entry layer is the one place that sees
// both the plug-in object and its editor, so they meet here.

#include "framework/plugin_definition.h"

namespace varek {

// Any thread. Built on the first call; lives until the library is unloaded.
const PluginDefinition& instrument_definition();

}  // namespace varek
