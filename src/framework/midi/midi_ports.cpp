#include "framework/midi/midi_ports.h"

#include <rtmidi/RtMidi.h>

// alsa-lib 1.2.8 declares snd_lib_error_set_local outside its C linkage block.
extern "C" {
#include <alsa/asoundlib.h>
}

#include <cstdarg>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/midi/rtmidi_support.h"

namespace varek {

namespace {

constexpr const char* UNREADABLE_PORT_NAME = "the port's name could not be read";

void ignore_alsa_error(const char*, int, const char*, int, const char*, va_list) {}

// ALSA prints its own error lines on standard error, which a plug-in shares
// with its host. While this thread lists ports they go nowhere: the handler
// is this thread's own, so the host's (and its other threads') stay as they
// were.
class QuietAlsaErrors {
public:
    QuietAlsaErrors() : previous_(snd_lib_error_set_local(ignore_alsa_error)) {}
    ~QuietAlsaErrors() { snd_lib_error_set_local(previous_); }
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

private:
    snd_local_error_handler_t previous_;
};

// Why the ALSA sequencer does not open, or nothing when it does. RtMidi
// prints a sequencer that fails to open on standard error before any error
// callback of ours can be set, so it is asked only after this.
std::optional<std::string> sequencer_unavailable() {
    snd_seq_t* sequencer = nullptr;
    const int result = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result < 0) return std::string("the ALSA sequencer could not be opened: ") + snd_strerror(result);
    snd_seq_close(sequencer);
    return std::nullopt;
}

template <class Device>
MidiPortList list_ports_of() {
    MidiPortList list;
    const QuietAlsaErrors quiet;
    if (auto reason = sequencer_unavailable()) {
        list.error = std::move(*reason);
        return list;
    }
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
