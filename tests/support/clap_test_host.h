#pragma once
// A CLAP host for tests, written against the same ABI headers as the
// plug-in: the host record with the log and params extensions, event lists
// for both directions, memory streams for state, and audio buffers for a
// layout of stereo ports. Everything is plain data a test can inspect.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "clap/events.h"
#include "clap/ext/gui.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/ext/timer-support.h"
#include "clap/host.h"
#include "clap/process.h"
#include "clap/stream.h"
#include "support/gui_run_loop.h"

namespace varek::test {

class ClapTestHost {
public:
    ClapTestHost();
    ClapTestHost(const ClapTestHost&) = delete;
    ClapTestHost& operator=(const ClapTestHost&) = delete;

    const clap_host_t* host() const { return &host_; }

    std::atomic<int> callbacks_requested{0};
    std::atomic<int> param_rescans{0};
    std::atomic<int> flushes_requested{0};
    std::atomic<int> tail_changes{0};
    std::vector<std::string> log_lines() const;

    // Editor hosting: once a run loop is attached the host offers
    // "clap.gui" and, as asked, "clap.timer-support" and
    // "clap.posix-fd-support", whose timers and descriptors call `plugin`.
    void attach_run_loop(GuiRunLoop& loop, const clap_plugin_t* plugin, bool timers = true, bool fds = true);
    // Resize requests of the editor, whether the host grants them, and how
    // it answers a granted one: with the gui's set_size and get_size, inside
    // the request or on the run loop's next turn.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resize_requests;
    bool grant_resize = true;
    ResizeAnswer resize_answer = ResizeAnswer::None;

private:
    const void* extension(const char* id);

    GuiRunLoop* run_loop_ = nullptr;
    const clap_plugin_t* plugin_ = nullptr;
    bool offer_timers_ = false;
    bool offer_fds_ = false;
    std::vector<std::pair<clap_id, int>> timers_;  // ours, the loop's
    clap_host_t host_{};
    mutable std::mutex mutex_;
    std::vector<std::string> log_lines_;
};

// Events the host hands in for one block, in the order added (keep time order).
class ClapInputEvents {
public:
    ClapInputEvents();
    const clap_input_events_t* list() const { return &list_; }

    void param_value(std::uint32_t time, std::uint32_t param_id, double value);
    void note_on(std::uint32_t time, std::int16_t key, double velocity, std::int16_t channel = 0);
    void note_off(std::uint32_t time, std::int16_t key, std::int16_t channel = 0);
    void midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // Any event as it is, `header->size` bytes (a host's own or a hostile one).
    void raw(const clap_event_header_t* header);
    void clear() { events_.clear(); }

private:
    std::vector<std::vector<std::uint8_t>> events_;
    clap_input_events_t list_{};
};

// What the plug-in sends back: every note event, copied.
class ClapOutputEvents {
public:
    ClapOutputEvents();
    const clap_output_events_t* list() const { return &list_; }

    std::vector<clap_event_note_t> notes;
    // Parameter events: type (value or gesture), parameter id, value.
    struct ParamEvent {
        std::uint16_t type;
        std::uint32_t param_id;
        double value;
    };
    std::vector<ParamEvent> params;
    std::uint32_t other_events = 0;

private:
    clap_output_events_t list_{};
};

// A host's stream: writes append to `bytes`, reads hand out at most `chunk`
// bytes at a time (hosts read and write in pieces).
class ClapMemoryStream {
public:
    explicit ClapMemoryStream(std::string bytes = {}, std::size_t chunk = 1000);
    const clap_ostream_t* out() const { return &out_; }
    const clap_istream_t* in() const { return &in_; }

    std::string bytes;

private:
    std::size_t chunk_;
    std::size_t read_ = 0;
    clap_ostream_t out_{};
    clap_istream_t in_{};
};

// Stereo float buffers for `input_ports` inputs and `output_ports` outputs.
class ClapAudio {
public:
    ClapAudio(std::uint32_t input_ports, std::uint32_t output_ports, std::uint32_t max_frames);

    // A process record for `frames` samples; outputs start filled with NaN so
    // that an unwritten sample shows.
    clap_process_t process(std::uint32_t frames, const clap_event_transport_t* transport,
                           const clap_input_events_t* in, const clap_output_events_t* out);
    // Output port `port`, channel 0 or 1.
    const float* output(std::uint32_t port, std::uint32_t channel) const;
    std::uint32_t output_ports() const { return std::uint32_t(outputs_.size()); }

private:
    struct Port {
        std::vector<float> left, right;
        std::array<float*, 2> pointers{};
    };
    std::vector<Port> inputs_, outputs_;
    std::vector<clap_audio_buffer_t> input_buffers_, output_buffers_;
};

// A transport record: playing (or not) at `tempo` from `beats`.
clap_event_transport_t clap_transport(bool playing, double tempo, double beats);

}  // namespace varek::test
