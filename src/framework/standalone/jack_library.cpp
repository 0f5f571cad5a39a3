/*
 * Loads the JACK client library once at run time with dlopen and fills a Library record of
 * function pointers by looking up each symbol by name. load_library caches the outcome, success or
 * failure, behind a mutex, so every caller gets the same answer. Once the symbols are bound,
 * JACK's error and information messages go to the program's log. QuietMessages swaps in a function
 * that discards them for as long as it lives. status_names turns a status word into the names of
 * its set bits.
 */
#include "framework/standalone/jack_library.h"

#include <dlfcn.h>

#include <mutex>

#include "framework/log.h"

namespace varek::jack {

namespace {

// A null message is logged as an empty one rather than passed on.
void log_jack_error(const char* message) {
    log_message(LogLevel::Error, message != nullptr ? message : "");
}

void log_jack_info(const char* message) {
    log_message(LogLevel::Info, message != nullptr ? message : "");
}

// QuietMessages installs this while it lives, so JACK's messages are discarded during that time.
void drop_jack_message(const char*) {}

// Stores the symbol found under `name` in `function`. On a miss it records the name only if none
// is recorded yet, so the error reports the first missing symbol in binding order.
template <class F>
bool bind(void* handle, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (function != nullptr) return true;
    if (missing.empty()) missing = name;
    return false;
}

Result<const Library*> load_once() {
    using R = Result<const Library*>;
    log_message(LogLevel::Info, std::string("Loading jack from ") + LIBRARY_FILE + ".");
    void* handle = dlopen(LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        return R::failure(error != nullptr ? error : "the library could not be loaded");
    }
    // Static, so the pointer returned on success stays valid for the rest of the process.
    static Library library;
    std::string missing;
    bool ok = true;
    // `&=` evaluates every bind even after one fails, so all pointers are looked up; `ok` ends
    // false if any one is missing.
    ok &= bind(handle, "jack_client_open", library.client_open, missing);
    ok &= bind(handle, "jack_client_close", library.client_close, missing);
    ok &= bind(handle, "jack_get_sample_rate", library.get_sample_rate, missing);
    ok &= bind(handle, "jack_get_buffer_size", library.get_buffer_size, missing);
    ok &= bind(handle, "jack_set_process_callback", library.set_process_callback, missing);
    ok &= bind(handle, "jack_on_shutdown", library.on_shutdown, missing);
    ok &= bind(handle, "jack_port_register", library.port_register, missing);
    ok &= bind(handle, "jack_port_get_buffer", library.port_get_buffer, missing);
    ok &= bind(handle, "jack_port_name", library.port_name, missing);
    ok &= bind(handle, "jack_activate", library.activate, missing);
    ok &= bind(handle, "jack_deactivate", library.deactivate, missing);
    ok &= bind(handle, "jack_connect", library.connect, missing);
    ok &= bind(handle, "jack_midi_get_event_count", library.midi_get_event_count, missing);
    ok &= bind(handle, "jack_midi_event_get", library.midi_event_get, missing);
    ok &= bind(handle, "jack_midi_clear_buffer", library.midi_clear_buffer, missing);
    ok &= bind(handle, "jack_midi_event_write", library.midi_event_write, missing);
    ok &= bind(handle, "jack_transport_query", library.transport_query, missing);
    ok &= bind(handle, "jack_set_error_function", library.set_error_function, missing);
    ok &= bind(handle, "jack_set_info_function", library.set_info_function, missing);
    if (!ok) {
        // The handle stays open: a half-bound library is never used, and
        // closing it would only invite a second try.
        return R::failure(std::string(LIBRARY_FILE) + " has no " + missing);
    }
    library.set_error_function(log_jack_error);
    library.set_info_function(log_jack_info);
    return &library;
}

}  // namespace

Result<const Library*> load_library() {
    static std::mutex mutex;
    // Holds the first outcome, failure included, so a library that failed to load is not tried
    // again on later calls.
    static std::optional<Result<const Library*>> loaded;
    std::lock_guard lock(mutex);
    if (!loaded) loaded = load_once();
    return *loaded;
}

QuietMessages::QuietMessages(const Library& library) : library_(library) {
    library_.set_error_function(drop_jack_message);
    library_.set_info_function(drop_jack_message);
}

// Puts back the log forwarders themselves, not whatever functions were set before this object was
// made.
QuietMessages::~QuietMessages() {
    library_.set_error_function(log_jack_error);
    library_.set_info_function(log_jack_info);
}

// Only bits 0 to 12 are checked, one per listed name. For example, status 0x11 sets bits 0 and 4
// and yields "FAILURE | SERVER_FAILED", and a status of 0 yields an empty string.
std::string status_names(int status) {
    std::string text;
    for (std::size_t bit = 0; bit < std::size(STATUS_NAMES); ++bit) {
        if ((status & (1 << bit)) == 0) continue;
        if (!text.empty()) text += " | ";
        text += STATUS_NAMES[bit];
    }
    return text;
}

}  // namespace varek::jack
