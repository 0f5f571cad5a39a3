/*
 * Runs the standalone program from its arguments to its exit status. Each step that cannot go on
 * returns its own status early, and the audio runs only for as long as the window's run call
 * lasts.
 */
#include "framework/standalone/run_standalone_host.h"

#include <cstdio>

#include "framework/log.h"
#include "framework/standalone/command_line.h"
#include "framework/standalone/layout_choice.h"
#include "framework/standalone/stop_signals.h"

namespace varek {

int run_standalone_host(const PluginDefinition& definition, std::span<const std::string> args,
                        const BackendFactories& factories, StandaloneWindow& window) {
    install_logger();
    // Installed before anything else, so SIGINT or SIGTERM during start-up already raise the flag
    // the window reads later.
    const std::atomic<bool>& stop = install_stop_signals();

    const CommandLineOutcome command_line = parse_standalone_command_line(args);
    if (!command_line.config) {
        // Help text goes to standard output and errors to standard error.
        std::FILE* out = command_line.text_is_error ? stderr : stdout;
        std::fwrite(command_line.text.data(), 1, command_line.text.size(), out);
        std::fflush(out);
        return command_line.exit_status;
    }
    const StandaloneConfig& config = *command_line.config;

    const auto layout_index = chosen_layout_index(config, definition.layouts);
    if (!layout_index) {
        log_message(LogLevel::Info, audio_layout_listing(definition.layouts));
        return LAYOUT_LIST_STATUS;
    }
    const AudioLayout& layout = definition.layouts[*layout_index];

    auto backend = choose_backend(config, layout, factories);
    if (!backend) return START_FAILURE_STATUS;

    auto host = StandaloneHost::create(definition, *layout_index, std::move(backend));
    if (!host) {
        log_message(LogLevel::Error, host.error());
        return START_FAILURE_STATUS;
    }
    (*host)->start_audio();
    const bool shown = window.run(**host, definition.identity.name, config.dpi_scale, stop);
    (*host)->stop_audio();
    return shown ? 0 : START_FAILURE_STATUS;
}

}  // namespace varek
