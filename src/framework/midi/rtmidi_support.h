#pragma once
// What the MIDI device units share of RtMidi: errors reported through our
// own results instead of RtMidi's standard error output, and opening a port
// by its name.
//
// Threads: any thread but the audio thread.

#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>
#include <string_view>

#include "framework/midi/midi_ports.h"
#include "util/result.h"

namespace varek {

inline void ignore_rtmidi_errors(RtMidiError::Type, const std::string&, void*) {}

// Opens the port called exactly `port_name` as a port of our own called
// `own_port_name` on a new sequencer client (RtMidiIn or RtMidiOut).
// `prepare(device)` runs just before the port opens. Fails with
// unknown_midi_port_message or the sequencer's reason.
template <class Device, class Prepare>
Result<std::unique_ptr<Device>> open_rtmidi_port(std::string_view port_name, std::string_view own_port_name,
                                                 Prepare&& prepare) {
    using R = Result<std::unique_ptr<Device>>;
    constexpr MidiDirection direction =
        std::is_same_v<Device, RtMidiIn> ? MidiDirection::Input : MidiDirection::Output;
    const MidiPortList ports = list_midi_ports(direction);
    if (!find_midi_port(ports, port_name))
        return R::failure(unknown_midi_port_message(direction, port_name, ports));

    const std::string what =
        std::string(direction == MidiDirection::Input ? "Could not open the MIDI input device '"
                                                      : "Could not open the MIDI output device '") +
        std::string(port_name) + "'";
    try {
        auto device = std::make_unique<Device>(RtMidi::LINUX_ALSA, "VAReK");
        device->setErrorCallback(ignore_rtmidi_errors);
        // The port numbers may have moved since the list was read: look the name up again.
        const unsigned count = device->getPortCount();
        unsigned index = 0;
        while (index < count && device->getPortName(index) != port_name) ++index;
        if (index == count) return R::failure(unknown_midi_port_message(direction, port_name, ports));
        prepare(*device);
        device->openPort(index, std::string(own_port_name));
        if (!device->isPortOpen()) return R::failure(what);
        return device;
    } catch (const RtMidiError& error) {
        return R::failure(what + ": " + error.getMessage());
    }
}

}  // namespace varek
