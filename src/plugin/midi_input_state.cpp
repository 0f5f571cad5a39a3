/*
 * Connects one MIDI input device to an instance and routes its messages. new_midi_connection
 * builds the locked state. connect_midi_input closes any old port, checks that the new name is
 * listed, then opens it with a callback that captures copies of the learn handles and the queue
 * pointer, keeping both alive while the port delivers. midi_port_callback sorts each message,
 * sending notes to the queue and everything else to handle_midi_device_message.
 */
#include "plugin/midi_input_state.h"

#include "framework/midi/midi_ports.h"
#include "plugin/control_change.h"

namespace varek {

namespace {

bool is_note(const std::uint8_t* bytes, std::size_t size) {
    // Masking drops the channel nibble, so 0x80 (note-off) and 0x90 (note-on) match on any
    // channel. Messages under three bytes are not notes.
    const std::uint8_t kind = bytes[0] & 0xF0;
    return size >= 3 && (kind == 0x80 || kind == 0x90);
}

}  // namespace

MidiInputSystem system_midi_input() {
    return {
        .list_ports = [] { return list_midi_ports(MidiDirection::Input); },
        .open_port =
            [](std::string_view name, MidiMessageHandler handler) {
                return open_midi_input_port(name, DEVICE_INPUT_PORT_NAME, std::move(handler));
            },
    };
}

MidiConnectionHolder new_midi_connection(std::shared_ptr<MidiMessageQueue> notes) {
    auto holder = std::make_shared<Guarded<MidiInputState>>();
    auto state = holder->lock();
    state->notes = std::move(notes);
    state->system = system_midi_input();
    return holder;
}

void disconnect_midi_input(MidiInputState& state) {
    state.connection.reset();
    state.device_name.clear();
    state.error.reset();
}

void connect_midi_input(MidiInputState& state, std::string_view port_name, const MidiCcLearn& learn) {
    // The old port closes first: its thread has left the callback before a
    // new one can start feeding the same note queue.
    disconnect_midi_input(state);
    // Checks the exact name before opening, so a port that has vanished reports not-found rather
    // than the system's reason.
    if (!find_midi_port(state.system.list_ports(), port_name)) {
        state.error = "MIDI port '" + std::string(port_name) + "' not found";
        return;
    }
    auto opened = state.system.open_port(
        port_name, [learn, notes = state.notes](const std::uint8_t* bytes, std::size_t size) {
            midi_port_callback(learn, *notes, bytes, size);
        });
    if (!opened) {
        state.error = opened.error();
        return;
    }
    state.connection = std::move(*opened);
    state.device_name = std::string(port_name);
}

void midi_port_callback(const MidiCcLearn& learn, MidiMessageQueue& notes, const std::uint8_t* bytes,
                        std::size_t size) {
    if (bytes == nullptr || size == 0) return;
    if (is_note(bytes, size)) {
        // A full queue drops the note (and counts it): the device thread never waits.
        notes.push(bytes, 3);
        return;
    }
    handle_midi_device_message(learn, bytes, size);
}

}  // namespace varek
