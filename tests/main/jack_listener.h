#pragma once
// A JACK client of the test's own beside the instrument, as a user's other
// JACK programs would be: it records the instrument's left master output,
// moves JACK's transport, and, when asked, is the timebase master that gives
// JACK a bar grid (as a sequencer would).
//
// Threads: everything on the test's thread but the callbacks, which run on
// JACK's process thread.

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace varek::test {

// The bar grid the listener gives as timebase master: 6/8 at 300 eighths a
// minute (150 quarter notes: a quarter is 19,200 frames at 48 kHz), one tick
// per frame, shifted against JACK's frame count by a part of a beat.
struct BarGrid {
    static constexpr double BEATS_PER_MINUTE = 300.0;
    static constexpr float BEATS_PER_BAR = 6.f;
    static constexpr float BEAT_TYPE = 8.f;
    static constexpr std::uint32_t FRAMES_PER_BEAT = 9600;
    static constexpr std::uint32_t FRAMES_PER_QUARTER = 19200;
    // Transport frame 0 is this many frames into the first bar.
    static constexpr std::uint32_t OFFSET_FRAMES = 5760;
};

class JackListener {
public:
    // Opens the client "varek_listener" on the server JACK_DEFAULT_SERVER
    // names and activates it; `timebase_master` makes it give the bar grid.
    explicit JackListener(bool timebase_master);
    ~JackListener();
    JackListener(const JackListener&) = delete;
    JackListener& operator=(const JackListener&) = delete;

    bool ready() const { return client_ != nullptr; }

    // Connects `client`'s "master_mix_1" to the listener.
    bool listen_to(const std::string& client);

    // The transport: stopped at `frame`, once JACK says so (and, with a bar
    // grid, once the grid reached it); or rolling from where it stands.
    bool stop_at(std::uint32_t frame);
    bool roll();

    // Records `frames` frames from the next cycle on; false when they did
    // not come within the bound.
    bool record(std::uint32_t frames);
    const std::vector<float>& audio() const { return audio_; }

private:
    static int process(jack_nframes_t frames, void* self);
    static void timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void*);

    bool master_ = false;
    jack_client_t* client_ = nullptr;
    jack_port_t* audio_in_ = nullptr;

    // Written by the process callback between the start and the end of a
    // recording; read by the test after it.
    std::vector<float> audio_;
    std::size_t recorded_ = 0;
    std::atomic<bool> recording_{false};
};

}  // namespace varek::test
