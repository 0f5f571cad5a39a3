#pragma once
// An open MIDI input port: each complete message the port receives is handed
// to a handler on the thread that delivers MIDI input (for the ALSA
// sequencer, RtMidi's own thread, which takes the name "varek-midi-in").
// System exclusive, timing clock and active sensing messages are left out.
//
// Closing the port (destroying the object) waits until the delivering
// thread has left the handler, so the handler may use whatever outlives the
// port.
//
// Threads: open and destruction on the main or GUI thread; the handler on
// the delivering thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "util/result.h"

namespace varek {

// Delivering thread: one message of `size` bytes.
using MidiMessageHandler = std::function<void(const std::uint8_t* bytes, std::size_t size)>;

class MidiInputPort {
public:
    virtual ~MidiInputPort() = default;
    // The system's name of the port, as it was opened.
    virtual const std::string& port_name() const = 0;
};

// Main or GUI thread. Opens the system input port called exactly
// `port_name` through a port of our own called `own_port_name`. Fails with
// unknown_midi_port_message (framework/midi/midi_ports.h) when there is no
// such port, or with the sequencer's reason.
Result<std::unique_ptr<MidiInputPort>> open_midi_input_port(std::string_view port_name,
                                                            std::string_view own_port_name,
                                                            MidiMessageHandler handler);

}  // namespace varek
