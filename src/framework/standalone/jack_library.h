#pragma once
// The JACK client library, loaded at run time from "libjack.so.0" so that the
// program starts (and falls back to another back-end) on machines without
// JACK. The few types and functions the JACK back-end uses are declared
// here from JACK's documented C interface.
//
// Threads: load on the main thread; the functions as JACK documents them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/result.h"

namespace varek::jack {

struct Client;  // jack_client_t
struct Port;    // jack_port_t

using nframes_t = std::uint32_t;
using midi_data_t = unsigned char;

// jack_options_t
inline constexpr int NO_START_SERVER = 0x01;

// jack_status_t bits, in the order their names are listed.
inline constexpr const char* STATUS_NAMES[] = {
    "FAILURE",       "INVALID_OPTION", "NAME_NOT_UNIQUE", "SERVER_STARTED", "SERVER_FAILED",
    "SERVER_ERROR",  "NO_SUCH_CLIENT", "LOAD_FAILURE",    "INIT_FAILURE",   "SHM_FAILURE",
    "VERSION_ERROR", "BACKEND_ERROR",  "CLIENT_ZOMBIE",
};

// JackPortFlags
inline constexpr unsigned long PORT_IS_INPUT = 0x1;
inline constexpr unsigned long PORT_IS_OUTPUT = 0x2;

inline constexpr const char* AUDIO_PORT_TYPE = "32 bit float mono audio";
inline constexpr const char* MIDI_PORT_TYPE = "8 bit raw midi";

// jack_transport_state_t
enum TransportState : int {
    TRANSPORT_STOPPED = 0,
    TRANSPORT_ROLLING = 1,
    TRANSPORT_LOOPING = 2,
    TRANSPORT_STARTING = 3
};

// jack_position_bits_t: the bar, beat and tick fields are valid.
inline constexpr std::uint32_t POSITION_BBT = 0x10;

// The leading fields of jack_position_t, which is all the back-end reads;
// the rest of the server's record lands in `rest`, which is larger than it.
struct Position {
    std::uint64_t unique_1;
    std::uint64_t usecs;
    nframes_t frame_rate;
    nframes_t frame;
    std::uint32_t valid;
    std::int32_t bar;
    std::int32_t beat;
    std::int32_t tick;
    double bar_start_tick;
    float beats_per_bar;
    float beat_type;
    double ticks_per_beat;
    double beats_per_minute;
    unsigned char rest[192];
};

struct MidiEvent {
    nframes_t time;
    std::size_t size;
    midi_data_t* buffer;
};

using ProcessCallback = int (*)(nframes_t frames, void* arg);
using ShutdownCallback = void (*)(void* arg);
using MessageCallback = void (*)(const char* message);

struct Library {
    Client* (*client_open)(const char* name, int options, int* status, ...);
    int (*client_close)(Client*);
    nframes_t (*get_sample_rate)(Client*);
    nframes_t (*get_buffer_size)(Client*);
    int (*set_process_callback)(Client*, ProcessCallback, void*);
    void (*on_shutdown)(Client*, ShutdownCallback, void*);
    Port* (*port_register)(Client*, const char* name, const char* type, unsigned long flags,
                           unsigned long buffer_size);
    void* (*port_get_buffer)(Port*, nframes_t);
    const char* (*port_name)(const Port*);
    int (*activate)(Client*);
    int (*deactivate)(Client*);
    int (*connect)(Client*, const char* source, const char* destination);
    std::uint32_t (*midi_get_event_count)(void* buffer);
    int (*midi_event_get)(MidiEvent* event, void* buffer, std::uint32_t index);
    void (*midi_clear_buffer)(void* buffer);
    int (*midi_event_write)(void* buffer, nframes_t time, const midi_data_t* data, std::size_t size);
    int (*transport_query)(const Client*, Position*);
    void (*set_error_function)(MessageCallback);
    void (*set_info_function)(MessageCallback);
};

// The file the library is loaded from.
inline constexpr const char* LIBRARY_FILE = "libjack.so.0";

// Main thread. The library, loaded the first time (logging "Loading jack
// from libjack.so.0." at information level), with its messages passed to
// our log; or the loader's error. The library stays loaded for the
// process's life.
Result<const Library*> load_library();

// Main thread. While one lives, the library's error and information
// messages are dropped instead of logged: the automatic back-end choice
// probes for a server, and JACK's own account of one that is not there
// (several lines of errors) would only alarm. Then they go to our log again.
class QuietMessages {
public:
    explicit QuietMessages(const Library& library);
    ~QuietMessages();
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

private:
    const Library& library_;
};

// Any thread. The names of the status bits set in `status`, joined by " | ".
std::string status_names(int status);

}  // namespace varek::jack
