/*
 * Turns the configured back-end kind into a back-end by calling the matching factory. An explicit
 * kind gets one attempt, and its failure is logged as an error and returned as null. "auto" tries
 * JACK, then WASAPI, then the dummy, and logs each step.
 */
#include "framework/standalone/backend_choice.h"

namespace varek {

namespace {

// Logs the prefix followed by the factory's own message chain, then returns null so the caller can
// stop.
std::unique_ptr<AudioBackend> build_explicit(const BackendFactory& factory, std::string_view failure_prefix,
                                             const StandaloneConfig& config, const AudioLayout& layout,
                                             const LogSink& log) {
    auto backend = factory(config, layout);
    if (backend) return std::move(*backend);
    log(LogLevel::Error, std::string(failure_prefix) + backend.error());
    return nullptr;
}

}  // namespace

std::unique_ptr<AudioBackend> choose_backend(const StandaloneConfig& config, const AudioLayout& layout,
                                             const BackendFactories& factories, const LogSink& log) {
    switch (config.backend) {
        case BackendKind::Jack:
            return build_explicit(factories.jack, "Could not initialize the JACK backend: ", config, layout,
                                  log);
        case BackendKind::Wasapi:
            return build_explicit(factories.wasapi, "Could not initialize the WASAPI backend: ", config,
                                  layout, log);
        case BackendKind::Dummy:
            // The result is unwrapped without a check, so this relies on the dummy back-end never
            // failing.
            return factories.dummy(config, layout).value();
        case BackendKind::Auto:
            break;
    }
    // Each attempt gets its own copy of the configuration, and in that copy the backend stays
    // Auto; the JACK back-end reads this to keep its probe quiet.
    auto jack = factories.jack(StandaloneConfig(config), layout);
    if (jack) {
        log(LogLevel::Info, "Using the JACK backend");
        return std::move(*jack);
    }
    log(LogLevel::Info, "The JACK backend is not available: " + jack.error());
    auto wasapi = factories.wasapi(StandaloneConfig(config), layout);
    if (wasapi) {
        log(LogLevel::Info, "Using the WASAPI backend");
        return std::move(*wasapi);
    }
    log(LogLevel::Error,
        "Could not initialize either the JACK or the WASAPI backends, falling back to the dummy audio "
        "backend: " +
            wasapi.error());
    log(LogLevel::Error, "Falling back to the dummy audio backend, audio and MIDI will not work");
    return factories.dummy(StandaloneConfig(config), layout).value();
}

}  // namespace varek
