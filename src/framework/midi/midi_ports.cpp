#include "framework/midi/midi_ports.h"

#include <rtmidi/RtMidi.h>

#include <memory>

#include "framework/midi/rtmidi_support.h"

namespace varek {

namespace {

constexpr const char* UNREADABLE_PORT_NAME = "the port's name could not be read";

template <class Device>
MidiPortList list_ports_of() {
    MidiPortList list;
    try {
        Device device(RtMidi::LINUX_ALSA, "varek port list");
        device.setErrorCallback(ignore_rtmidi_errors);
        const unsigned count = device.getPortCount();
        for (unsigned i = 0; i < count; ++i) list.ports.push_back({i, device.getPortName(i)});
    } catch (const RtMidiError& error) {
        list.ports.clear();
        list.error = error.getMessage();
    }
    return list;
}

}  // namespace

MidiPortList list_midi_ports(MidiDirection direction) {
    return direction == MidiDirection::Input ? list_ports_of<RtMidiIn>() : list_ports_of<RtMidiOut>();
}

std::vector<std::string> list_midi_input_ports() {
    std::vector<std::string> names;
    for (auto& port : list_midi_ports(MidiDirection::Input).ports) {
        if (!port.name.empty()) names.push_back(std::move(port.name));
    }
    return names;
}

std::optional<MidiPort> find_midi_port(const MidiPortList& list, std::string_view name) {
    for (const auto& port : list.ports) {
        if (!port.name.empty() && port.name == name) return port;
    }
    return std::nullopt;
}

std::string unknown_midi_port_message(MidiDirection direction, std::string_view name,
                                      const MidiPortList& list) {
    std::string text =
        direction == MidiDirection::Input ? "Unknown input MIDI device '" : "Unknown output MIDI device '";
    text += name;
    text += "'. Available devices are:";
    for (const auto& port : list.ports) {
        text += '\n';
        if (port.name.empty()) {
            text += "ERROR: ";
            text += UNREADABLE_PORT_NAME;
        } else {
            text += port.name;
        }
    }
    if (!list.error.empty()) {
        text += "\nERROR: ";
        text += list.error;
    }
    return text;
}

}  // namespace varek
