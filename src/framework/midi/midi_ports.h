#pragma once
// The system's MIDI ports, through RtMidi on the ALSA sequencer. Without a
// sequencer (no /dev/snd/seq, as in many containers) every list is empty
// and says why; nothing here throws, and listing writes nothing on standard
// error (neither ALSA's lines nor RtMidi's).
//
// Threads: any thread but the audio thread (each call opens a sequencer
// client of its own).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varek {

enum class MidiDirection : std::uint8_t { Input, Output };

struct MidiPort {
    unsigned index = 0;  // the sequencer's port number, valid until the ports change
    std::string name;    // empty when it could not be read
};

struct MidiPortList {
    std::vector<MidiPort> ports;
    // Why the list could not be read at all (empty when it could).
    std::string error;
};

// The MIDI ports of one direction in the system's order, unreadable names
// included (with an empty name).
MidiPortList list_midi_ports(MidiDirection direction);

// The readable names of the system's MIDI input ports, in the system's
// order; empty when there are none or no sequencer.
std::vector<std::string> list_midi_input_ports();

// The port called exactly `name`, or nothing.
std::optional<MidiPort> find_midi_port(const MidiPortList& list, std::string_view name);

// "Unknown input MIDI device '<name>'. Available devices are:" and a line per
// port: the port's name, or "ERROR: " and why it could not be read.
std::string unknown_midi_port_message(MidiDirection direction, std::string_view name,
                                      const MidiPortList& list);

}  // namespace varek
