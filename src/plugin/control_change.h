#pragma once
// What a MIDI controller change does to the learn state: while a target is
// being learned, the controller becomes that target's (and only its) and
// the learn ends; otherwise the value goes to the slot of the target the
// controller is mapped to. Both routes (the host's controller events in
// the process and an open MIDI input device) run the same function.
//
// Neither route ever waits for the controller map: when the editor holds it,
// a plain change is dropped and a learn stays pending for the next change,
// with its slot untouched, so a learn never reports success while mapping
// nothing.

#include <cstddef>
#include <cstdint>

#include "plugin/midi_cc_learn.h"

namespace varek {

// Audio thread or the MIDI device thread: no wait, no allocation. `cc` is
// masked to 0..127; `value` is held to 0..1 (NaN counts as 0).
void handle_control_change(const MidiCcLearn& learn, std::uint8_t cc, float value);

// The MIDI device thread. Control Change on any MIDI channel, at least 3
// bytes (more are ignored): controller byte 1, value byte 2 / 127. Every
// other message changes nothing.
void handle_midi_device_message(const MidiCcLearn& learn, const std::uint8_t* bytes, std::size_t size);

}  // namespace varek
