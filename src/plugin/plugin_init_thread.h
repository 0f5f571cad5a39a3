#pragma once
// Where a plug-in instance is built: on a thread of its own with a large
// stack, which the creating call waits for at once. Hosts create instances
// on threads with small or unknown stacks, and building the parameter tree
// and the initial kit must not depend on theirs.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/drum_plugin.h"
#include "util/result.h"

namespace varek {

inline constexpr std::string_view PLUGIN_INIT_THREAD_NAME = "varek-plugin-init";
inline constexpr std::size_t PLUGIN_INIT_STACK_BYTES = std::size_t(16) << 20;

// The host's thread (instance creation). Runs `body` on a new thread named
// PLUGIN_INIT_THREAD_NAME with a PLUGIN_INIT_STACK_BYTES stack and returns
// once that thread has ended. Empty when `body` ran to its end; otherwise
// "failed to spawn plugin init thread", or "plugin init thread panicked"
// followed by ": " and the reason when `body` threw.
std::optional<std::string> run_on_plugin_init_thread(const std::function<void()>& body);

// The host's thread: the CLAP and VST3 wrappers, before they build the
// host parameter list and the editor. A new DrumPlugin built on the init
// thread, or the error text of run_on_plugin_init_thread (a wrapper logs it
// and refuses the instance; the host process goes on).
Result<std::unique_ptr<DrumPlugin>> construct_plugin_on_init_thread();

}  // namespace varek
