#pragma once
// The JACK back-end: a client named after the plug-in (never starting a
// server of its own), one mono port per channel of the layout's ports plus
// "midi_input" and "midi_output". Run activates the client, connects the
// main outputs to the system's playback ports and the ports the command line
// names, and waits for the stop flag; JACK calls the process on its own
// thread with the server's block size, rate and transport (rolling, and
// position and tempo: a timebase master's bar grid where one runs, else
// JACK's frame count at the command line's tempo). The plug-in follows that
// transport with host sync on; on its own clock it plays whether or not JACK
// rolls (see StandaloneHost).
//
// Threads: create on the main thread; run on the host's audio thread; the
// process callback on JACK's real-time thread.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/audio_log.h"
#include "framework/standalone/audio_backend.h"
#include "framework/standalone/jack_library.h"
#include "framework/standalone/standalone_config.h"
#include "util/result.h"

namespace varek {

class JackBackend final : public AudioBackend {
public:
    // Opens the client "<plug-in name in JACK form>" and registers the ports;
    // fails with "Error while initializing the JACK client: ..." or "The JACK
    // server returned an error: ..." (the status bits' names).
    static Result<std::unique_ptr<AudioBackend>> create(const StandaloneConfig& config,
                                                        const AudioLayout& layout,
                                                        std::string_view plugin_name);
    ~JackBackend() override;

    float sample_rate() const override { return sample_rate_; }
    std::uint32_t max_block_size() const override { return max_block_; }
    void run(BlockProcessor& processor, const std::atomic<bool>& stop) override;
    void report() override;

    // JACK's real-time thread (jack_process.cpp).
    static int process(jack::nframes_t frames, void* self);

private:
    JackBackend(const jack::Library& library, jack::Client* client, const StandaloneConfig& config);
    Result<void> register_ports(const AudioLayout& layout);
    void connect_ports();
    bool connect_or_log(const std::string& source, const std::string& destination,
                        std::string_view option_text);
    // JACK's real-time thread: JACK's transport at the block's first frame.
    Transport read_transport();
    static void on_shutdown(void* self);

    const jack::Library& jack_;
    jack::Client* client_;
    StandaloneConfig config_;
    float sample_rate_ = 0.f;
    std::uint32_t max_block_ = 0;

    std::vector<jack::Port*> main_inputs_;
    std::vector<jack::Port*> main_outputs_;
    std::vector<std::vector<jack::Port*>> aux_outputs_;
    jack::Port* midi_input_ = nullptr;
    jack::Port* midi_output_ = nullptr;

    // Real-time thread scratch, sized when the ports are registered.
    std::vector<float*> channel_buffers_;
    std::vector<ChannelPointers> aux_buffers_;
    NoteEventList input_events_;
    NoteEventList output_events_;

    std::atomic<BlockProcessor*> processor_{nullptr};
    // True while a process callback runs the instrument: the main thread
    // waits for it to end before deactivating, so that JACK never cancels
    // its thread inside our processing.
    std::atomic<bool> processing_{false};
    std::atomic<bool> server_gone_{false};
    bool server_gone_reported_ = false;
    std::atomic<std::uint64_t> midi_dropped_{0};
    std::uint64_t midi_dropped_reported_ = 0;
};

}  // namespace varek
