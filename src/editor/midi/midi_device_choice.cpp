/*
 * Backs the header's MIDI device drop-down: the name it shows, the cached port-name list, and
 * connecting or disconnecting. The port list is read from the system only when the menu opens with
 * an empty cache, or on refresh. The device lock and the port-name lock are taken one after the
 * other.
 */
#include "editor/midi/midi_device_choice.h"

#include <utility>

#include "framework/midi/midi_ports.h"
#include "util/utf8_text.h"

namespace varek {
namespace {

// The system's port list, taken from the device state so that tests can
// play a device; the state's lock is released before the list is read.
MidiInputSystem midi_system(EditorState& state) {
    const auto device = state.midi_input->lock();
    return device->system;
}

MidiPortNames read_port_names(const MidiInputSystem& system) {
    MidiPortNames read;
    // Without a list function, the result stays empty and carries no error.
    if (!system.list_ports) return read;
    MidiPortList list = system.list_ports();
    for (MidiPort& port : list.ports) {
        // Unnamed ports are dropped; the list's error is kept even when names were read.
        if (!port.name.empty()) read.names.push_back(std::move(port.name));
    }
    read.unavailable = std::move(list.error);
    return read;
}

}  // namespace

std::string shown_device_name(std::string_view device_name) {
    if (device_name.empty()) return "none";
    if (device_name.size() <= SHOWN_DEVICE_NAME_BYTES) return std::string(device_name);
    // One byte under the limit leaves room for the ellipsis: a 20-byte name keeps at most 13
    // bytes.
    return std::string(utf8_prefix(device_name, SHOWN_DEVICE_NAME_BYTES - 1)) + "…";
}

MidiDeviceView midi_device_view(EditorState& state) {
    const auto device = state.midi_input->lock();
    return {device->device_name, device->error};
}

bool midi_ports_listing_due(bool menu_opening, const MidiPortNames& kept) {
    return menu_opening && kept.names.empty();
}

MidiPortNames midi_menu_port_names(EditorState& state, bool menu_opening) {
    {
        const auto names = state.midi_port_names.lock();
        if (!midi_ports_listing_due(menu_opening, *names)) return *names;
    }
    const MidiInputSystem system = midi_system(state);
    auto names = state.midi_port_names.lock();
    *names = read_port_names(system);
    return *names;
}

void refresh_midi_port_names(EditorState& state) {
    const MidiInputSystem system = midi_system(state);
    auto names = state.midi_port_names.lock();
    *names = read_port_names(system);
}

void choose_no_midi_device(EditorState& state) {
    disconnect_midi_input(*state.midi_input->lock());
}

void choose_midi_device(EditorState& state, std::string_view port_name) {
    connect_midi_input(*state.midi_input->lock(), port_name, state.midi_cc_learn);
}

}  // namespace varek
