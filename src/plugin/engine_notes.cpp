/*
 * Moves the engine's queued MIDI notes for a block into the host's output list, sending note-offs
 * with velocity zero, then empties both engine lists.
 */
#include "plugin/engine_notes.h"

namespace varek {

void send_engine_notes(SynthEngine& engine, NoteEventList& out) {
    for (const MidiNoteOnOut& note : engine.midi_note_on) {
        out.push_back(note_on_event(note.offset, DRUM_MIDI_CHANNEL, note.note, note.velocity));
    }
    for (const MidiNoteOffOut& note : engine.midi_note_off) {
        out.push_back(note_off_event(note.offset, DRUM_MIDI_CHANNEL, note.note, 0.f));
    }
    engine.midi_note_on.clear();
    engine.midi_note_off.clear();
}

}  // namespace varek
