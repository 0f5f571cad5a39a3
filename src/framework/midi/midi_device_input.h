#pragma once
// One open MIDI input device: RtMidi on the ALSA sequencer delivers each
// message on the sequencer's own thread, which only copies it into a
// MidiMessageQueue; the audio thread takes the messages from there without a
// lock or an allocation. Used by the standalone program's system-audio
// back-end (the block's MIDI input) and by the editor's device list.
//
// System exclusive, timing clock and active sensing messages are left out
// (they never fit a short message, or carry nothing an instrument plays).
//
// Threads: open and destruction on the main or GUI thread; the queue's
// consumer side on the audio thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/midi/midi_input_port.h"
#include "framework/midi/midi_message_queue.h"
#include "util/result.h"

namespace varek {

class MidiDeviceInput {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 1024;

    // Opens the input port called exactly `port_name` and connects it to a
    // port of our own called `own_port_name`. Fails with
    // unknown_midi_port_message (framework/midi/midi_ports.h) when there is
    // no such port, or with the sequencer's reason.
    static Result<std::unique_ptr<MidiDeviceInput>> open(std::string_view port_name,
                                                         std::string_view own_port_name = "midi_input",
                                                         std::size_t capacity = DEFAULT_CAPACITY);
    // Closes the port; the sequencer's thread has left the callback when it returns.
    ~MidiDeviceInput() = default;
    MidiDeviceInput(const MidiDeviceInput&) = delete;
    MidiDeviceInput& operator=(const MidiDeviceInput&) = delete;

    // The consumer side (audio thread): pop or drain the waiting messages.
    MidiMessageQueue& queue() { return queue_; }
    const std::string& port_name() const { return port_name_; }

    // Device thread (RtMidi's callback; tests call it to play a device). Queues
    // one message; the first message refused after a run of accepted ones logs
    // "The MIDI input event queue was full, dropping event".
    void receive(const std::uint8_t* bytes, std::size_t size);

private:
    MidiDeviceInput(std::string port_name, std::size_t capacity);

    std::string port_name_;
    MidiMessageQueue queue_;
    bool dropping_ = false;  // device thread only
    std::unique_ptr<MidiInputPort> device_;
};

}  // namespace varek
