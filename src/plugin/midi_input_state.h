#pragma once
// The MIDI input device an instance listens to, next to whatever MIDI the
// host sends: at most one open port, its name and the last failure to open
// one. The editor's MIDI device list opens and closes it; the instance
// closes it when it goes.
//
// An open port's messages arrive on the thread that delivers MIDI input:
//   - controller changes go straight to MIDI learn (handle_midi_device_message),
//     which only tries the controller map's lock;
//   - note-ons and note-offs wait in the instance's device-note queue (a
//     single-producer, single-consumer queue with its storage taken up
//     front) until the audio thread plays them at the start of its next
//     block, as it plays the host's notes;
//   - everything else is ignored.
//
// Threads: the state is reached under its holder's lock on the GUI or main
// thread; the callback runs on the delivering thread; the audio thread only
// ever touches the note queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/midi/midi_input_port.h"
#include "framework/midi/midi_message_queue.h"
#include "framework/midi/midi_ports.h"
#include "plugin/midi_cc_learn.h"
#include "util/guarded.h"
#include "util/result.h"

namespace varek {

// How many device notes can wait for the audio thread.
inline constexpr std::size_t DEVICE_NOTE_CAPACITY = 1024;
// The name of the port of our own that a device is connected to.
inline constexpr std::string_view DEVICE_INPUT_PORT_NAME = "midi_input";

// The system's MIDI inputs: listing and opening ports. The instance uses the
// ALSA sequencer; tests put a fake device in its place. A list that could not
// be read at all (no MIDI system) is empty and says why.
struct MidiInputSystem {
    std::function<MidiPortList()> list_ports;
    std::function<Result<std::unique_ptr<MidiInputPort>>(std::string_view name, MidiMessageHandler handler)>
        open_port;
};

// Any thread. The ALSA sequencer through RtMidi.
MidiInputSystem system_midi_input();

struct MidiInputState {
    // The connected port's name; empty while none is connected.
    std::string device_name;
    // Why the last choice of a port failed, until the next choice.
    std::optional<std::string> error;
    // The open port; dropping it closes the port.
    std::unique_ptr<MidiInputPort> connection;
    // The instance's device-note queue (the audio thread holds it too).
    std::shared_ptr<MidiMessageQueue> notes;
    MidiInputSystem system;
};

using MidiConnectionHolder = std::shared_ptr<Guarded<MidiInputState>>;

// Any thread. A holder with nothing connected, over the ALSA sequencer,
// feeding `notes`.
MidiConnectionHolder new_midi_connection(std::shared_ptr<MidiMessageQueue> notes);

// GUI thread, with the state locked. Closes the open port (if any), then
// opens the port called exactly `port_name`, whose controller changes feed
// `learn` and whose notes go to the note queue. A port that the system no
// longer lists leaves nothing connected with the error "MIDI port '<name>'
// not found"; a port that does not open leaves the system's reason. Choosing
// the port that is already open closes and reopens it.
void connect_midi_input(MidiInputState& state, std::string_view port_name, const MidiCcLearn& learn);

// GUI or main thread, with the state locked. Closes the open port (if any)
// and forgets its name and the last error.
void disconnect_midi_input(MidiInputState& state);

// The delivering thread: what one message from the device does (see above).
// No lock waited for, no allocation.
void midi_port_callback(const MidiCcLearn& learn, MidiMessageQueue& notes, const std::uint8_t* bytes,
                        std::size_t size);

}  // namespace varek
