#pragma once
// Which audio back-end the standalone program runs on. "jack", "wasapi" and
// "dummy" build that one; "auto" tries JACK, then the system's audio (the
// back-end keeps the name "wasapi" and its texts; here it runs on ALSA), and
// falls back to the silent dummy back-end with two error lines. A JACK that
// "auto" cannot use says so in one information line (the JACK back-end keeps
// the library's own messages out of that probe).
//
// Threads: the main thread.

#include <functional>
#include <memory>
#include <string_view>

#include "framework/audio_layout.h"
#include "framework/log.h"
#include "framework/standalone/audio_backend.h"
#include "framework/standalone/standalone_config.h"
#include "util/result.h"

namespace varek {

// Builds one back-end from its own copy of the configuration, or fails with
// a chain of messages joined by ": ", outermost first.
using BackendFactory =
    std::function<Result<std::unique_ptr<AudioBackend>>(const StandaloneConfig&, const AudioLayout&)>;

struct BackendFactories {
    BackendFactory jack;
    BackendFactory wasapi;
    BackendFactory dummy;
};

using LogSink = std::function<void(LogLevel, std::string_view)>;

// The back-end the configuration asks for, with the messages of the choice
// written to `log`; null when an explicitly chosen back-end failed.
std::unique_ptr<AudioBackend> choose_backend(const StandaloneConfig& config, const AudioLayout& layout,
                                             const BackendFactories& factories,
                                             const LogSink& log = log_message);

}  // namespace varek
