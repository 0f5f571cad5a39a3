#pragma once
// Translation between CLAP's event lists and the framework's block lists:
// the host's transport, its parameter changes and note events on the way in,
// our note events on the way out. Audio thread: nothing here allocates.

#include "clap/events.h"
#include "framework/note_event.h"
#include "framework/param_change.h"
#include "framework/queued_param_setter.h"
#include "framework/transport.h"

namespace varek {

// Audio thread. The transport of a block; no transport means stopped, with
// neither tempo nor position. Without a beat timeline the position comes
// from the seconds timeline and the tempo.
Transport transport_from_clap(const clap_event_transport_t* transport);

// Audio or main thread. Appends the parameter changes (by host id; unknown
// ids are skipped) and the note events (CLAP notes and MIDI channel
// messages) of `events` to the two lists, in the host's order. Other kinds
// are skipped.
void read_clap_events(const clap_input_events_t* events, const HostParamTable& params,
                      HostParamChangeList& changes, NoteEventList& notes);

// Audio thread. Sends each note-on and note-off as a CLAP note event on note
// port 0, in list order; other kinds are not sent. Events the host refuses
// are counted in the return value.
std::uint32_t write_clap_note_events(const NoteEventList& events, const clap_output_events_t* out);

// Audio thread or the host's flush thread. Sends one editor edit as a CLAP
// gesture or value event at sample 0; false when the host refuses it.
bool write_clap_param_edit(const ParamEdit& edit, const clap_output_events_t* out);

}  // namespace varek
