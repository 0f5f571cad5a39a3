#pragma once
// Translation between a VST3 process call and the framework's block lists:
// the host's process context into a transport, its parameter queues into
// parameter changes (the hidden controller parameters into MIDI events), its
// note events into ours, and our notes back into its output list.
// Audio thread: nothing here allocates or locks.

#include <cstdint>

#include "framework/note_event.h"
#include "framework/param_change.h"
#include "framework/transport.h"
#include "framework/vst3/vst3_abi.h"
#include "framework/vst3/vst3_controller_values.h"

namespace varek {

// Audio thread. The block's transport. Without a context the host is
// stopped and gives neither tempo nor position. The position is the host's
// musical position when it gives one, else its sample position at the tempo
// (samples / rate / 60 x tempo); the context's rate is used, or
// `setup_sample_rate` when the context has none.
Transport transport_from_vst3(const v3_process_context* context, double setup_sample_rate);

// Audio thread. Appends the points of the host's parameter queues: changes
// of the plug-in's parameters to `changes`, changes of the hidden controller
// parameters as controller, channel-pressure and pitch-bend events to
// `notes` (and into `controller_values`). Unknown ids are skipped; of two
// points of one queue at the same sample, the later wins. The lists are in
// queue order, not yet in time order (see sort_block_lists).
void read_vst3_param_changes(v3_param_changes** queues, const HostParamTable& table,
                             HostParamChangeList& changes, NoteEventList& notes,
                             Vst3ControllerValues& controller_values);

// Audio thread. Appends the host's note-on and note-off events; other kinds
// (note expressions, data, pressure) are skipped.
void read_vst3_events(v3_event_list** events, NoteEventList& notes);

// Audio thread. Puts both lists into time order. Notes keep their order at
// equal times; changes of different parameters at one sample may swap.
void sort_block_lists(HostParamChangeList& changes, NoteEventList& notes);

// Audio thread. Sends each note-on and note-off on event bus 0, in list
// order. Returns the number the host refused; a host without an output
// list hears nothing.
std::uint32_t write_vst3_note_events(const NoteEventList& events, v3_event_list** out);

}  // namespace varek
