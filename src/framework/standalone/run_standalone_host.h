#pragma once
// The standalone program after its start-up: read the command line, choose
// the audio layout and the back-end, build the host (plug-in, parameter
// tables, editor), start the audio, show the editor's window until it is
// closed (or SIGINT or SIGTERM arrives), stop the audio.
//
// Threads: the main thread, which owns the window; the host's audio thread
// runs the back-end meanwhile.

#include <atomic>
#include <span>
#include <string>
#include <string_view>

#include "framework/plugin_definition.h"
#include "framework/standalone/backend_choice.h"
#include "framework/standalone/standalone_host.h"

namespace varek {

// What shows the editor while the audio runs.
class StandaloneWindow {
public:
    virtual ~StandaloneWindow() = default;
    // Main thread. Shows the instance's editor in a top-level window titled
    // `title`, its logical size times `scale`, and calls host.tick() at least
    // every 15 ms, until the user closes the window or `stop` is raised.
    // False when no window could be opened (the reason is logged).
    virtual bool run(StandaloneHost& host, std::string_view title, float scale,
                     const std::atomic<bool>& stop) = 0;
};

// The status the program ends with after an explicitly chosen back-end
// failed, or when the plug-in or its window could not be started.
inline constexpr int START_FAILURE_STATUS = 1;

// `args` are the process's arguments, the program path first. Returns the
// status the program ends with: 0 after the window closed (or "--help"),
// the usage-error status for a bad command line, 1 after listing the
// layouts, START_FAILURE_STATUS when nothing could run.
int run_standalone_host(const PluginDefinition& definition, std::span<const std::string> args,
                        const BackendFactories& factories, StandaloneWindow& window);

}  // namespace varek
