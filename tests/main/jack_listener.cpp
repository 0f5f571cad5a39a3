/*
 * A JACK client for the tests that records the instrument's left master output, drives JACK's
 * transport and, when asked, acts as timebase master. The constructor opens and activates the
 * client; on any failure it closes it again, so that ready() is false and the destructor does
 * nothing. listen_to, stop_at, roll and record each ask JACK for something and then poll on the
 * test's thread until JACK shows it, giving up after JACK_LIMIT. A recording is handed back and
 * forth through the recording_ flag: record arms it, and the process callback fills audio_ and
 * then clears it.
 */
#include "jack_listener.h"

#include <jack/transport.h>

#include <algorithm>
#include <cerrno>

#include "support/wait_until.h"

namespace varek::test {

namespace {

// How long the transport and the recordings may take on a busy machine.
constexpr std::chrono::milliseconds JACK_LIMIT = std::chrono::seconds(60);

}  // namespace

JackListener::JackListener(bool timebase_master) : master_(timebase_master) {
    jack_status_t status{};
    // With JackNoStartServer, no server is started when none is running, so the open fails and
    // client_ stays null.
    client_ = jack_client_open("varek_listener", JackNoStartServer, &status);
    if (client_ == nullptr) return;
    audio_in_ = jack_port_register(client_, "audio_in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // The steps short-circuit in order. The port comes first, then the process callback, then the
    // timebase callback (only when the listener is master), and activation comes last, so both
    // callbacks are registered before JACK runs them.
    const bool ok =
        audio_in_ != nullptr && jack_set_process_callback(client_, &JackListener::process, this) == 0 &&
        (!timebase_master || jack_set_timebase_callback(client_, 0, &JackListener::timebase, this) == 0) &&
        jack_activate(client_) == 0;
    // The client is closed and nulled, so ready() reports false and the destructor skips it.
    if (!ok) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

JackListener::~JackListener() {
    if (client_ == nullptr) return;
    jack_deactivate(client_);
    jack_client_close(client_);
}

bool JackListener::listen_to(const std::string& client) {
    // The instrument's ports take connections once its client is active,
    // which its audio thread does a moment after it started.
    const std::string source = client + ":master_mix_1";
    return wait_until(
        [&] {
            const int result = jack_connect(client_, source.c_str(), jack_port_name(audio_in_));
            // EEXIST counts as success, so a retry after a connection that went through still ends
            // the wait.
            return result == 0 || result == EEXIST;
        },
        JACK_LIMIT);
}

bool JackListener::stop_at(std::uint32_t frame) {
    jack_transport_stop(client_);
    // The transport is stopped and then relocated, and the loop below waits until JACK reports
    // both.
    jack_transport_locate(client_, frame);
    return wait_until(
        [&] {
            jack_position_t position;
            const bool stopped = jack_transport_query(client_, &position) == JackTransportStopped;
            // Without the timebase callback no BBT data is expected, so only the state and the
            // frame are checked.
            const bool grid = !master_ || (position.valid & JackPositionBBT) != 0;
            return stopped && position.frame == frame && grid;
        },
        JACK_LIMIT);
}

bool JackListener::roll() {
    jack_transport_start(client_);
    return wait_until([&] { return jack_transport_query(client_, nullptr) == JackTransportRolling; },
                      JACK_LIMIT);
}

bool JackListener::record(std::uint32_t frames) {
    // The buffer is sized and zeroed, and the count reset, before the release store. The process
    // thread only touches them after its acquire load sees the flag.
    audio_.assign(frames, 0.f);
    recorded_ = 0;
    recording_.store(true, std::memory_order_release);
    return wait_until([&] { return !recording_.load(std::memory_order_acquire); }, JACK_LIMIT);
}

int JackListener::process(jack_nframes_t frames, void* arg) {
    auto& self = *static_cast<JackListener*>(arg);
    if (!self.recording_.load(std::memory_order_acquire)) return 0;
    const auto* in = static_cast<const float*>(jack_port_get_buffer(self.audio_in_, frames));
    // The copy is clamped to what is still missing. For example, 256 frames with 768 of 1000
    // already recorded copy only 232.
    const std::size_t take = std::min<std::size_t>(frames, self.audio_.size() - self.recorded_);
    std::copy_n(in, take, self.audio_.begin() + std::ptrdiff_t(self.recorded_));
    self.recorded_ += take;
    // The release store publishes the samples to the acquire load in record's wait.
    if (self.recorded_ == self.audio_.size()) self.recording_.store(false, std::memory_order_release);
    return 0;
}

void JackListener::timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void*) {
    // Grid frames are ticks, one per frame. Frame 0 gives grid 5760: beat 0, so bar 1, beat 1,
    // tick 5760. Frame 52000 gives 57760: beat 6, so bar 2, beat 1, tick 160, and bar_start_tick
    // 57600.
    const std::uint64_t grid = std::uint64_t(position->frame) + BarGrid::OFFSET_FRAMES;
    const std::uint64_t beat = grid / BarGrid::FRAMES_PER_BEAT;
    const auto beats_per_bar = std::uint64_t(BarGrid::BEATS_PER_BAR);
    position->valid = JackPositionBBT;
    position->bar = std::int32_t(beat / beats_per_bar + 1);
    position->beat = std::int32_t(beat % beats_per_bar + 1);
    position->tick = std::int32_t(grid % BarGrid::FRAMES_PER_BEAT);
    // The bar start is the whole beats before the bar, counted in ticks. For bar 2 that is 6 ×
    // 9600 = 57600.
    position->bar_start_tick = double(beat / beats_per_bar * beats_per_bar * BarGrid::FRAMES_PER_BEAT);
    position->beats_per_bar = BarGrid::BEATS_PER_BAR;
    position->beat_type = BarGrid::BEAT_TYPE;
    position->ticks_per_beat = BarGrid::FRAMES_PER_BEAT;
    position->beats_per_minute = BarGrid::BEATS_PER_MINUTE;
}

}  // namespace varek::test
