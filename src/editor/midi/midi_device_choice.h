#pragma once
// The header's MIDI device list apart from its drawing: the name it shows,
// the port names it offers and what choosing an item does.
//
// The device state, the port-name list and the controller map each have a
// lock of their own; nothing here holds two of them at once.
//
// Threads: GUI thread (the shown name: any thread).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"

namespace varek {

// A port name longer than this many bytes is cut for the drop-down.
inline constexpr std::size_t SHOWN_DEVICE_NAME_BYTES = 14;

// Any thread. "none" for no device; a name of up to 14 bytes whole; a
// longer one as its first 13 bytes (fewer when that would split a UTF-8
// character) and "…".
std::string shown_device_name(std::string_view device_name);

// What the MIDI row shows of the device state: copied under its lock.
struct MidiDeviceView {
    std::string device_name;
    std::optional<std::string> error;
};
MidiDeviceView midi_device_view(EditorState& state);

// The drop-down's line, under "-- none --", when the system's MIDI cannot
// be read at all (no ALSA sequencer); its hover text says why.
inline constexpr std::string_view NO_MIDI_SYSTEM_TEXT = "No MIDI system available";

// Any thread. Whether the drop-down reads the system's ports: as it opens
// (`menu_opening`, its first frame) with an empty list, never while it
// stays open. A list that was read stays until the refresh button.
bool midi_ports_listing_due(bool menu_opening, const MidiPortNames& kept);

// The drop-down's port list: the kept one, read from the system first when
// midi_ports_listing_due says so.
MidiPortNames midi_menu_port_names(EditorState& state, bool menu_opening);
// The refresh button: the kept list read again from the system.
void refresh_midi_port_names(EditorState& state);

// "-- none --": closes the open device and forgets its name and error.
void choose_no_midi_device(EditorState& state);
// A port of the list: closes the open device, then opens this one (the same
// port closes and opens again); a failure is kept as the state's error.
void choose_midi_device(EditorState& state, std::string_view port_name);

}  // namespace varek
