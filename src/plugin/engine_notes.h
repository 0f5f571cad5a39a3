#pragma once
// The engine's notes of a block, on their way to the host: every note-on in
// the order queued, then every note-off, all on MIDI channel 10 (the drum
// channel), each at its own sample offset. The engine's two lists are
// emptied.

#include "engine/synth/synth_engine.h"
#include "framework/note_event.h"

namespace varek {

inline constexpr std::uint8_t DRUM_MIDI_CHANNEL = 9;  // MIDI channel 10

// Audio thread: no allocation (a full output list drops and counts).
void send_engine_notes(SynthEngine& engine, NoteEventList& out);

}  // namespace varek
