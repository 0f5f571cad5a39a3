// The instrument's audio-thread entry: one block (or one piece of a host
// block divided at parameter changes and notes, so a note plays from its own
// sample). Nothing here waits or allocates but the pattern hand-over's copy.

#include <algorithm>
#include <array>

#include "engine/synth/engine_globals.h"
#include "plugin/apply_cc_values.h"
#include "plugin/control_change.h"
#include "plugin/drum_plugin.h"
#include "plugin/engine_notes.h"
#include "plugin/engine_transport.h"
#include "plugin/pattern_handover.h"

namespace varek {

ProcessStatus DrumPlugin::process(const ProcessBuffers& buffers, ProcessContext& context) {
    SynthEngine& e = *engine;
    hand_over_patterns(*params, pattern_input, e.force_full_sync);
    // The globals first: the snapshot blends each voice's layers at the
    // morph this block plays, not at the one the block before left.
    write_engine_globals(*params, e);
    const ParamChangeList& changes = snapshot_voice_params();
    const TransportInput transport = engine_transport(*params, context.transport);

    for (const NoteEvent& event : context.input_events) {
        switch (event.kind) {
            case NoteEventKind::NoteOn:
                e.handle_note_on(event.note, event.velocity, transport.playing);
                break;
            case NoteEventKind::NoteOff:
                e.handle_note_off(event.note);
                break;
            case NoteEventKind::ControlChange:
                handle_control_change(midi_cc_learn, event.cc, event.value);
                break;
            default:
                break;
        }
    }
    // The MIDI input device's notes that arrived since the last block.
    device_notes->drain([&](const ShortMidiMessage& message) {
        NoteEvent event;
        if (!note_event_from_midi(0, message.bytes, message.size, event)) return;
        if (event.kind == NoteEventKind::NoteOn)
            e.handle_note_on(event.note, event.velocity, transport.playing);
        if (event.kind == NoteEventKind::NoteOff) e.handle_note_off(event.note);
    });
    apply_cc_values(midi_cc_learn, e);

    const AudioBus main{buffers.main_output, buffers.frames};
    std::array<AudioBus, ENGINE_CHANNELS> aux;
    const std::size_t aux_count = std::min(buffers.aux_outputs.size(), aux.size());
    for (std::size_t i = 0; i < aux_count; ++i) aux[i] = {buffers.aux_outputs[i], buffers.frames};
    e.process(main, std::span<const AudioBus>(aux.data(), aux_count), transport,
              std::span<const ParamChange>(changes.begin(), changes.end()));

    send_engine_notes(e, *context.output_events);
    tail_seconds_.store(e.tail_seconds(), std::memory_order_relaxed);
    return ProcessStatus::Normal;
}

}  // namespace varek
