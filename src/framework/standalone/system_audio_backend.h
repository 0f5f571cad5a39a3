#pragma once
// The system-audio back-end: the system's sound devices through RtAudio on
// ALSA, MIDI through the ALSA sequencer's ports. It keeps the name "wasapi"
// on the command line and in its texts. One stream runs at the command
// line's rate with blocks of the period size; only the layout's main input
// and output reach the devices (sidechain inputs and channel outputs have
// nowhere to go). MIDI crosses between the device threads and the stream's
// callback through bounded queues; a full queue drops the event.
//
// Threads: create on the main thread; run on the host's audio thread; the
// stream's callback on RtAudio's own thread.

#include <atomic>
#include <memory>
#include <vector>

#include "framework/midi/midi_device_input.h"
#include "framework/midi/midi_device_output.h"
#include "framework/standalone/audio_backend.h"
#include "framework/standalone/audio_device_choice.h"
#include "framework/standalone/standalone_config.h"
#include "framework/standalone/transport_clock.h"
#include "util/result.h"

class RtAudio;

namespace varek {

// The system's audio devices as RtAudio lists them on ALSA.
AudioDeviceList list_system_audio_devices();

class SystemAudioBackend final : public AudioBackend {
public:
    // Logs the hints about options not given, opens the devices (checking
    // that they take the layout's main channels at the rate and period) and
    // the MIDI ports the options name; fails with the message of the first
    // thing that cannot be opened.
    static Result<std::unique_ptr<AudioBackend>> create(const StandaloneConfig& config,
                                                        const AudioLayout& layout);
    ~SystemAudioBackend() override;

    float sample_rate() const override { return config_.sample_rate; }
    std::uint32_t max_block_size() const override { return max_block_; }
    void run(BlockProcessor& processor, const std::atomic<bool>& stop) override;
    void report() override;

    // RtAudio's callback thread (system_audio_process.cpp).
    static int process(void* output, void* input, unsigned frames, double stream_time, unsigned status,
                       void* self);

private:
    SystemAudioBackend(const StandaloneConfig& config, const AudioLayout& layout);

    StandaloneConfig config_;
    std::uint32_t output_channels_ = 0;
    std::uint32_t input_channels_ = 0;  // 0 without an input device
    std::uint32_t max_block_ = 0;
    std::unique_ptr<RtAudio> audio_;
    std::unique_ptr<MidiDeviceInput> midi_input_;
    std::unique_ptr<MidiDeviceOutput> midi_output_;

    // Callback-thread state, sized before the stream starts.
    TransportClock transport_;
    std::vector<float*> channel_buffers_;
    NoteEventList input_events_;
    NoteEventList output_events_;
    std::atomic<BlockProcessor*> processor_{nullptr};
    std::uint64_t midi_output_dropped_reported_ = 0;
};

}  // namespace varek
