/*
 * Plays the host's blocks through an ALSA device by way of RtAudio, and lists the devices it sees.
 * create checks that the chosen devices can carry the layout's main channels at the configured
 * rate. It then opens a non-interleaved 32-bit float stream whose callback gets this object,
 * records the channel counts and the largest block, and opens any MIDI devices. run starts the
 * stream, sleeps on the stop flag and closes the stream, while report logs MIDI output drops
 * between blocks.
 */
#include "framework/standalone/system_audio_backend.h"

#include <rtaudio/RtAudio.h>

// alsa-lib 1.2.8 declares snd_lib_error_set_local outside its C linkage block
// (framework/midi/midi_ports.cpp calls it; a batch may compile both files).
extern "C" {
#include <alsa/asoundlib.h>
}

#include <algorithm>

#include "framework/log.h"

namespace varek {

namespace {

// MIDI events one stream block may carry in and out.
constexpr std::size_t EVENT_CAPACITY = 4096;

// ALSA writes its own complaints (a missing card, a bad configuration) to
// standard error; our messages say what failed instead.
void silent_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    // The handler is set once per process, however many times a library object is opened.
    static const bool done = [] {
        snd_lib_error_set_handler(silent_alsa_errors);
        return true;
    }();
    (void)done;
}

std::unique_ptr<RtAudio> open_library() {
    quiet_alsa();
    auto audio = std::make_unique<RtAudio>(RtAudio::LINUX_ALSA);
    // RtAudio's own warnings stay off; failures reach the callers as RtAudioError exceptions,
    // which they catch.
    audio->showWarnings(false);
    return audio;
}

AudioDeviceList list_devices(RtAudio& audio) {
    AudioDeviceList list;
    try {
        const unsigned count = audio.getDeviceCount();
        for (unsigned id = 0; id < count; ++id) {
            const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
            // Unprobed devices are skipped, but id stays the library's index, so the ids in the
            // list can have gaps.
            if (!info.probed) continue;
            AudioDeviceInfo device;
            device.id = id;
            device.name = info.name;
            device.input_channels = info.inputChannels;
            device.output_channels = info.outputChannels;
            device.sample_rates = info.sampleRates;
            device.is_default_output = info.isDefaultOutput;
            list.devices.push_back(std::move(device));
        }
    } catch (const RtAudioError& error) {
        // Any error gives an empty list carrying the library's message, never a partial list.
        list.devices.clear();
        list.error = error.getMessage();
    }
    return list;
}

}  // namespace

AudioDeviceList list_system_audio_devices() {
    auto audio = open_library();
    return list_devices(*audio);
}

SystemAudioBackend::SystemAudioBackend(const StandaloneConfig& config, const AudioLayout&)
    : config_(config),
      transport_(config, config.sample_rate),
      input_events_(EVENT_CAPACITY),
      output_events_(EVENT_CAPACITY) {}

SystemAudioBackend::~SystemAudioBackend() {
    // Closes a stream left open when create failed after opening it, or when run never ran.
    if (audio_ && audio_->isStreamOpen()) audio_->closeStream();
}

Result<std::unique_ptr<AudioBackend>> SystemAudioBackend::create(const StandaloneConfig& config,
                                                                 const AudioLayout& layout) {
    using R = Result<std::unique_ptr<AudioBackend>>;
    if (!config.input_device && layout.has_main_input()) {
        log_message(
            LogLevel::Info,
            "Audio inputs are not connected automatically to prevent feedback. Use the '--input-device' "
            "option to choose an input device.");
    }
    if (!config.midi_input)
        log_message(LogLevel::Info, "Use the '--midi-input' option to select a MIDI input device.");
    if (!config.midi_output) {
        log_message(LogLevel::Info, "Use the '--midi-output' option to select a MIDI output device.");
    }

    // The object exists before the stream is opened because its address is the callback's user
    // data.
    std::unique_ptr<SystemAudioBackend> backend(new SystemAudioBackend(config, layout));
    backend->audio_ = open_library();
    RtAudio& audio = *backend->audio_;
    const AudioDeviceList devices = list_devices(audio);

    auto input = choose_input_device(devices, config.input_device);
    if (!input) return R::failure(input.error());
    auto output = choose_output_device(devices, config.output_device);
    if (!output) return R::failure(output.error());

    const std::uint32_t out_channels = layout.main_output_channels;
    // input holds an optional device; without one, the stream is opened output-only and the
    // layout's inputs get no channels.
    const std::uint32_t in_channels = input->has_value() ? layout.main_input_channels : 0;
    if (!device_supports(*output, AudioDirection::Output, out_channels, config.sample_rate)) {
        return R::failure(unsupported_format_message(AudioDirection::Output, out_channels, config.sample_rate,
                                                     config.period_size));
    }
    if (in_channels > 0 &&
        !device_supports(**input, AudioDirection::Input, in_channels, config.sample_rate)) {
        return R::failure(unsupported_format_message(AudioDirection::Input, in_channels, config.sample_rate,
                                                     config.period_size));
    }

    RtAudio::StreamParameters out_params;
    out_params.deviceId = output->id;
    out_params.nChannels = out_channels;
    RtAudio::StreamParameters in_params;
    if (in_channels > 0) {
        in_params.deviceId = (*input)->id;
        in_params.nChannels = in_channels;
    }
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_NONINTERLEAVED;
    options.streamName = "VAReK";
    // openStream may change frames to the buffer size it actually uses.
    unsigned frames = config.period_size;
    try {
        audio.openStream(&out_params, in_channels > 0 ? &in_params : nullptr, RTAUDIO_FLOAT32,
                         unsigned(config.sample_rate), &frames, &SystemAudioBackend::process, backend.get(),
                         &options);
    } catch (const RtAudioError& error) {
        return R::failure(unsupported_format_message(AudioDirection::Output, out_channels, config.sample_rate,
                                                     config.period_size) +
                          ": " + error.getMessage());
    }
    backend->output_channels_ = out_channels;
    backend->input_channels_ = in_channels;
    // Takes the larger of the two: a period of 512 with 1024 granted gives 1024, and with 256
    // granted gives 512.
    backend->max_block_ = std::max<std::uint32_t>(frames, config.period_size);
    // One pointer slot for each output and input channel of the stream.
    backend->channel_buffers_.assign(out_channels + in_channels, nullptr);

    if (layout.aux_inputs.size() > 0)
        log_message(LogLevel::Warning, "Sidechain inputs are not supported with this audio backend");
    if (layout.aux_outputs.size() > 0) {
        log_message(LogLevel::Warning, "Auxiliary outputs are not supported with this audio backend");
    }

    // The MIDI devices open after the stream; if one fails, the destructor closes the stream.
    if (config.midi_input) {
        auto midi = MidiDeviceInput::open(*config.midi_input);
        if (!midi) return R::failure(midi.error());
        backend->midi_input_ = std::move(*midi);
    }
    if (config.midi_output) {
        auto midi = MidiDeviceOutput::open(*config.midi_output);
        if (!midi) return R::failure(midi.error());
        backend->midi_output_ = std::move(*midi);
    }
    return std::unique_ptr<AudioBackend>(std::move(backend));
}

void SystemAudioBackend::run(BlockProcessor& processor, const std::atomic<bool>& stop) {
    // Published before the stream starts, so the callback can find the processor from its first
    // block.
    processor_.store(&processor, std::memory_order_release);
    bool started = false;
    try {
        audio_->startStream();
        started = true;
    } catch (const RtAudioError& error) {
        log_message(LogLevel::Error, "Could not start the audio stream: " + error.getMessage());
    }
    while (!stop.load(std::memory_order_acquire)) stop.wait(false, std::memory_order_acquire);
    if (started) {
        try {
            audio_->stopStream();
        } catch (const RtAudioError&) {
        }
    }
    // Cleared only after the stream has stopped.
    processor_.store(nullptr, std::memory_order_release);
    if (audio_->isStreamOpen()) audio_->closeStream();
}

void SystemAudioBackend::report() {
    if (!midi_output_) return;
    // One line each time dropped() returns a value other than the last one seen: 3 then 3 logs
    // nothing, and a following 5 logs one line.
    const std::uint64_t dropped = midi_output_->dropped();
    if (dropped != midi_output_dropped_reported_) {
        midi_output_dropped_reported_ = dropped;
        log_message(LogLevel::Error, "The MIDI output event queue was full, dropping event");
    }
}

}  // namespace varek
