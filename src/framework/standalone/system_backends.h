#pragma once
// The back-ends a real standalone program chooses from: JACK (its client
// named after the plug-in), the system's audio through ALSA, the dummy.
//
// Threads: the main thread.

#include <string_view>

#include "framework/standalone/backend_choice.h"

namespace varek {

BackendFactories system_backend_factories(std::string_view plugin_name);

}  // namespace varek
