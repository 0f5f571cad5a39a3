/*
 * Acts as a CLAP host for plug-in tests. Each host callback reaches its ClapTestHost through
 * host_data and records what the plug-in asked for: counters, log lines and resize requests. GUI,
 * timer and fd support are offered only after attach_run_loop, and they answer the plug-in through
 * the run loop. The event lists, memory stream and audio buffers wrap test-owned storage in the C
 * structs that the plug-in's process and state calls take, each pointing back to its owner through
 * ctx.
 */
#include "clap_test_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "framework/clap/clap_extensions.h"
#include "support/gui_run_loop.h"

namespace varek::test {

namespace {

// host_data holds the address taken in the constructor, so a ClapTestHost must stay where it was
// built while a plug-in holds its host struct.
ClapTestHost& host_of(const clap_host_t* host) {
    return *static_cast<ClapTestHost*>(host->host_data);
}

}  // namespace

ClapTestHost::ClapTestHost() {
    host_.clap_version = VAREK_CLAP_VERSION;
    host_.host_data = this;
    host_.name = "varek test host";
    host_.vendor = "varek";
    host_.url = "";
    host_.version = "1";
    // extension builds a string_view from id, which needs a non-null string, so a null id is
    // answered here.
    host_.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
        return id != nullptr ? host_of(h).extension(id) : nullptr;
    };
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    host_.request_callback = [](const clap_host_t* h) { ++host_of(h).callbacks_requested; };
}

const void* ClapTestHost::extension(const char* id) {
    // The extension tables are shared by every ClapTestHost, and each callback finds its own host
    // through host_data. The mutex lets log_lines copy the lines while the plug-in logs from
    // another thread.
    static const clap_host_log_t log = {[](const clap_host_t* h, clap_log_severity, const char* message) {
        auto& self = host_of(h);
        std::lock_guard lock(self.mutex_);
        self.log_lines_.emplace_back(message);
    }};
    // Counts rescans and flush requests; clearing a parameter is ignored.
    static const clap_host_params_t params = {
        [](const clap_host_t* h, clap_param_rescan_flags) { ++host_of(h).param_rescans; },
        [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [](const clap_host_t* h) { ++host_of(h).flushes_requested; },
    };
    // Only request_resize does anything. It records the size and refuses unless grant_resize is
    // set; otherwise it answers according to resize_answer. With any other answer mode the request
    // is granted, but the plug-in never gets set_size. Show and hide requests are refused.
    static const clap_host_gui_t gui = {
        [](const clap_host_t*) {},
        [](const clap_host_t* h, std::uint32_t width, std::uint32_t height) {
            auto& self = host_of(h);
            self.resize_requests.emplace_back(width, height);
            if (!self.grant_resize) return false;
            // What a host does once its own window has the size.
            auto answer = [&self, width, height] {
                const auto* gui = static_cast<const clap_plugin_gui_t*>(
                    self.plugin_->get_extension(self.plugin_, CLAP_EXT_GUI));
                std::uint32_t now_width = 0, now_height = 0;
                gui->set_size(self.plugin_, width, height);
                gui->get_size(self.plugin_, &now_width, &now_height);
            };
            // With Later, the posted lambda holds self by reference, so the host must outlive the
            // loop's run of it. The size that get_size reports back is not used.
            if (self.resize_answer == ResizeAnswer::AtOnce) answer();
            if (self.resize_answer == ResizeAnswer::Later) self.run_loop_->post(answer);
            return true;
        },
        [](const clap_host_t*) { return false; },
        [](const clap_host_t*) { return false; },
        [](const clap_host_t*, bool) {},
    };
    // Registering adds a loop timer whose tick looks up the plug-in's timer extension afresh and
    // calls on_timer with the host's id. A null id pointer is refused.
    static const clap_host_timer_support_t timers = {
        [](const clap_host_t* h, std::uint32_t period, clap_id* id) {
            auto& self = host_of(h);
            if (id == nullptr) return false;
            // Ids start at 100 and follow the count of timers ever registered: 100, 101, and so
            // on. timers_ never shrinks, so no id is handed out twice, and unregistering an
            // unknown id gives false.
            const clap_id ours = clap_id(self.timers_.size() + 100);
            const int loop_id = self.run_loop_->add_timer(std::chrono::milliseconds(period), [&self, ours] {
                const auto* ext = static_cast<const clap_plugin_timer_support_t*>(
                    self.plugin_->get_extension(self.plugin_, CLAP_EXT_TIMER_SUPPORT));
                if (ext != nullptr) ext->on_timer(self.plugin_, ours);
            });
            self.timers_.emplace_back(ours, loop_id);
            *id = ours;
            return true;
        },
        [](const clap_host_t* h, clap_id id) {
            auto& self = host_of(h);
            for (const auto& [ours, loop_id] : self.timers_) {
                if (ours == id) return self.run_loop_->remove_timer(loop_id);
            }
            return false;
        },
    };
    static const clap_host_tail_t tail = {[](const clap_host_t* h) { ++host_of(h).tail_changes; }};
    // The loop calls on_fd with READ whatever flags were asked for. Changing flags is accepted
    // without touching the loop.
    static const clap_host_posix_fd_support_t fds = {
        [](const clap_host_t* h, int fd, clap_posix_fd_flags_t) {
            auto& self = host_of(h);
            return self.run_loop_->add_fd(fd, [&self, fd] {
                const auto* ext = static_cast<const clap_plugin_posix_fd_support_t*>(
                    self.plugin_->get_extension(self.plugin_, CLAP_EXT_POSIX_FD_SUPPORT));
                if (ext != nullptr) ext->on_fd(self.plugin_, fd, CLAP_POSIX_FD_READ);
            });
        },
        [](const clap_host_t*, int, clap_posix_fd_flags_t) { return true; },
        [](const clap_host_t* h, int fd) { return host_of(h).run_loop_->remove_fd(fd); },
    };
    // Log, params and tail are always offered. The rest are offered only once a loop is attached,
    // and timers and fds only when asked for there.
    const std::string_view name(id);
    if (name == CLAP_EXT_LOG) return &log;
    if (name == CLAP_EXT_PARAMS) return &params;
    if (name == CLAP_EXT_TAIL) return &tail;
    if (run_loop_ != nullptr && name == CLAP_EXT_GUI) return &gui;
    if (run_loop_ != nullptr && offer_timers_ && name == CLAP_EXT_TIMER_SUPPORT) return &timers;
    if (run_loop_ != nullptr && offer_fds_ && name == CLAP_EXT_POSIX_FD_SUPPORT) return &fds;
    return nullptr;
}

// Must come before the plug-in asks for GUI, timer or fd support, since extension answers null
// without a loop. The callbacks then reach plugin through the pointer kept here.
void ClapTestHost::attach_run_loop(GuiRunLoop& loop, const clap_plugin_t* plugin, bool timers, bool fds) {
    run_loop_ = &loop;
    plugin_ = plugin;
    offer_timers_ = timers;
    offer_fds_ = fds;
}

std::vector<std::string> ClapTestHost::log_lines() const {
    std::lock_guard lock(mutex_);
    return log_lines_;
}

// get hands out a pointer into one event's stored bytes, or null for an index past the end.
ClapInputEvents::ClapInputEvents() {
    list_.ctx = this;
    list_.size = [](const clap_input_events_t* list) {
        return std::uint32_t(static_cast<ClapInputEvents*>(list->ctx)->events_.size());
    };
    list_.get = [](const clap_input_events_t* list, std::uint32_t index) -> const clap_event_header_t* {
        auto& events = static_cast<ClapInputEvents*>(list->ctx)->events_;
        if (index >= events.size()) return nullptr;
        return reinterpret_cast<const clap_event_header_t*>(events[index].data());
    };
}

namespace {

// Events of any type are kept as raw bytes, so one list holds events of different sizes. The
// copied length equals the header's size.
template <class Event>
std::vector<std::uint8_t> bytes_of(const Event& event) {
    std::vector<std::uint8_t> bytes(sizeof event);
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

clap_event_header_t header(std::uint32_t size, std::uint32_t time, std::uint16_t type) {
    return {size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

}  // namespace

void ClapInputEvents::param_value(std::uint32_t time, std::uint32_t param_id, double value) {
    clap_event_param_value_t event{};
    event.header = header(sizeof event, time, CLAP_EVENT_PARAM_VALUE);
    event.param_id = param_id;
    // In CLAP, -1 in these fields means any, so the value applies to the parameter as a whole.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    events_.push_back(bytes_of(event));
}

void ClapInputEvents::note_on(std::uint32_t time, std::int16_t key, double velocity, std::int16_t channel) {
    clap_event_note_t event{};
    event.header = header(sizeof event, time, CLAP_EVENT_NOTE_ON);
    event.note_id = -1;
    event.channel = channel;
    event.key = key;
    event.velocity = velocity;
    events_.push_back(bytes_of(event));
}

void ClapInputEvents::note_off(std::uint32_t time, std::int16_t key, std::int16_t channel) {
    clap_event_note_t event{};
    event.header = header(sizeof event, time, CLAP_EVENT_NOTE_OFF);
    event.note_id = -1;
    event.channel = channel;
    event.key = key;
    events_.push_back(bytes_of(event));
}

void ClapInputEvents::midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    clap_event_midi_t event{};
    event.header = header(sizeof event, time, CLAP_EVENT_MIDI);
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    events_.push_back(bytes_of(event));
}

// Copies header->size bytes from header, so a test can hand in any event, including one the
// helpers do not build. That many bytes must be readable there.
void ClapInputEvents::raw(const clap_event_header_t* header) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header);
    events_.emplace_back(bytes, bytes + header->size);
}

ClapOutputEvents::ClapOutputEvents() {
    list_.ctx = this;
    // Sorts pushed events into notes, parameter changes and gesture begin/end, which are recorded
    // with value 0.0, and counts the rest. Every push succeeds, so the plug-in never sees a full
    // list.
    list_.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event) {
        auto& self = *static_cast<ClapOutputEvents*>(list->ctx);
        if (event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
            (event->type == CLAP_EVENT_NOTE_ON || event->type == CLAP_EVENT_NOTE_OFF)) {
            clap_event_note_t note;
            std::memcpy(&note, event, sizeof note);
            self.notes.push_back(note);
        } else if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE) {
            clap_event_param_value_t value;
            std::memcpy(&value, event, sizeof value);
            self.params.push_back({event->type, value.param_id, value.value});
        } else if (event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
                   (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                    event->type == CLAP_EVENT_PARAM_GESTURE_END)) {
            clap_event_param_gesture_t gesture;
            std::memcpy(&gesture, event, sizeof gesture);
            self.params.push_back({event->type, gesture.param_id, 0.0});
        } else {
            ++self.other_events;
        }
        return true;
    };
}

// Every write and read moves at most chunk bytes, so a plug-in must loop: with chunk 3, writing 10
// bytes returns 3. Writes append to bytes. Reads advance read_ and return 0 at the end, which CLAP
// takes as end of stream.
ClapMemoryStream::ClapMemoryStream(std::string initial, std::size_t chunk)
    : bytes(std::move(initial)), chunk_(chunk) {
    out_.ctx = this;
    out_.write = [](const clap_ostream_t* stream, const void* buffer, std::uint64_t size) -> std::int64_t {
        auto& self = *static_cast<ClapMemoryStream*>(stream->ctx);
        const auto n = std::min<std::uint64_t>(size, self.chunk_);
        self.bytes.append(static_cast<const char*>(buffer), n);
        return std::int64_t(n);
    };
    in_.ctx = this;
    in_.read = [](const clap_istream_t* stream, void* buffer, std::uint64_t size) -> std::int64_t {
        auto& self = *static_cast<ClapMemoryStream*>(stream->ctx);
        const auto n = std::min<std::uint64_t>({size, self.chunk_, self.bytes.size() - self.read_});
        std::memcpy(buffer, self.bytes.data() + self.read_, n);
        self.read_ += n;
        return std::int64_t(n);
    };
}

// Each port gets left and right vectors of max_frames floats, and data32 points at the port's
// two-pointer array. The port vectors are sized once here and not resized, which keeps those
// pointers valid.
ClapAudio::ClapAudio(std::uint32_t input_ports, std::uint32_t output_ports, std::uint32_t max_frames)
    : inputs_(input_ports), outputs_(output_ports) {
    auto build = [&](std::vector<Port>& ports, std::vector<clap_audio_buffer_t>& buffers) {
        for (auto& port : ports) {
            port.left.assign(max_frames, 0.f);
            port.right.assign(max_frames, 0.f);
            port.pointers = {port.left.data(), port.right.data()};
            clap_audio_buffer_t buffer{};
            buffer.data32 = port.pointers.data();
            buffer.channel_count = 2;
            buffers.push_back(buffer);
        }
    };
    build(inputs_, input_buffers_);
    build(outputs_, output_buffers_);
}

clap_process_t ClapAudio::process(std::uint32_t frames, const clap_event_transport_t* transport,
                                  const clap_input_events_t* in, const clap_output_events_t* out) {
    // Output buffers are filled with NaN before each call, so any sample the plug-in leaves
    // unwritten shows. Inputs keep what the test put there.
    for (auto& port : outputs_) {
        std::fill(port.left.begin(), port.left.end(), std::numeric_limits<float>::quiet_NaN());
        std::fill(port.right.begin(), port.right.end(), std::numeric_limits<float>::quiet_NaN());
    }
    clap_process_t process{};
    // -1 tells the plug-in there is no steady sample clock.
    process.steady_time = -1;
    process.frames_count = frames;
    process.transport = transport;
    process.audio_inputs = input_buffers_.data();
    process.audio_outputs = output_buffers_.data();
    process.audio_inputs_count = std::uint32_t(input_buffers_.size());
    process.audio_outputs_count = std::uint32_t(output_buffers_.size());
    process.in_events = in;
    process.out_events = out;
    return process;
}

const float* ClapAudio::output(std::uint32_t port, std::uint32_t channel) const {
    // Channel 0 is left; any other number gives right.
    return channel == 0 ? outputs_[port].left.data() : outputs_[port].right.data();
}

clap_event_transport_t clap_transport(bool playing, double tempo, double beats) {
    clap_event_transport_t t{};
    t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
              (playing ? CLAP_TRANSPORT_IS_PLAYING : 0);
    t.tempo = tempo;
    // Beats become CLAP fixed point, scaled by CLAP_BEATTIME_FACTOR (2^31) and rounded, so 1.5
    // beats give 3221225472. The signature is always 4/4, and the bar fields stay zero.
    t.song_pos_beats = clap_beattime(std::llround(beats * double(CLAP_BEATTIME_FACTOR)));
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

}  // namespace varek::test
