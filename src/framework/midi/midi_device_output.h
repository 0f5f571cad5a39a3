#pragma once
// One open MIDI output device: the audio thread queues short messages
// without a lock or an allocation; a sender thread of our own
// ("varek-midi-out") hands them to RtMidi on the ALSA sequencer, whose
// writes may block. The sender sleeps until a message comes
// (util/wake_signal.h).
//
// Threads: open and destruction on the main thread; send on the audio
// thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <readerwriterqueue/readerwriterqueue.h>

#include "framework/midi/midi_message_queue.h"
#include "util/result.h"
#include "util/wake_signal.h"

class RtMidiOut;

namespace varek {

class MidiDeviceOutput {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 1024;

    // Opens the output port called exactly `port_name` from a port of our
    // own called `own_port_name` and starts the sender thread. Fails with
    // unknown_midi_port_message (framework/midi/midi_ports.h) when there is
    // no such port, or with the sequencer's reason.
    static Result<std::unique_ptr<MidiDeviceOutput>> open(std::string_view port_name,
                                                          std::string_view own_port_name = "midi_output",
                                                          std::size_t capacity = DEFAULT_CAPACITY);
    // Sends what is still queued, stops and joins the sender thread, closes the port.
    ~MidiDeviceOutput();
    MidiDeviceOutput(const MidiDeviceOutput&) = delete;
    MidiDeviceOutput& operator=(const MidiDeviceOutput&) = delete;

    // Audio thread. Queues one message for the device; false when the queue
    // was full (the message is dropped and counted) or the message is no
    // short message.
    bool send(const std::uint8_t* bytes, std::size_t size);
    // Any thread. Messages dropped because the queue was full.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    const std::string& port_name() const { return port_name_; }

private:
    MidiDeviceOutput(std::string port_name, std::size_t capacity);
    void send_loop();

    std::string port_name_;
    moodycamel::ReaderWriterQueue<ShortMidiMessage> queue_;
    WakeSignal wake_;
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<bool> stop_{false};
    std::unique_ptr<RtMidiOut> device_;
    std::thread sender_;
};

}  // namespace varek
