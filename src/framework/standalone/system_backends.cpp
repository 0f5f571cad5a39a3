/*
 * Builds the table of back-end factories a standalone program chooses from. Each entry is a lambda
 * that forwards the configuration and layout to its back-end's create; only the JACK entry holds
 * state.
 */
#include "framework/standalone/system_backends.h"

#include <string>

#include "framework/standalone/dummy_backend.h"
#include "framework/standalone/jack_backend.h"
#include "framework/standalone/system_audio_backend.h"

namespace varek {

BackendFactories system_backend_factories(std::string_view plugin_name) {
    BackendFactories factories;
    // The capture copies the name into a std::string, so the factory keeps it after the caller's
    // string_view is gone.
    factories.jack = [name = std::string(plugin_name)](const StandaloneConfig& config,
                                                       const AudioLayout& layout) {
        return JackBackend::create(config, layout, name);
    };
    factories.wasapi = [](const StandaloneConfig& config, const AudioLayout& layout) {
        return SystemAudioBackend::create(config, layout);
    };
    factories.dummy = [](const StandaloneConfig& config,
                         const AudioLayout& layout) -> Result<std::unique_ptr<AudioBackend>> {
        return std::unique_ptr<AudioBackend>(std::make_unique<DummyBackend>(config, layout));
    };
    return factories;
}

}  // namespace varek
