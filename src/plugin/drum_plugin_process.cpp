// The instrument's audio-thread entry: one block (or one piece of a host
// block divided at parameter changes). Nothing here waits or allocates but
// the pattern hand-over's copy.

#include <algorithm>
#include <array>

#include "plugin/apply_cc_values.h"
#include "plugin/control_change.h"
#include "plugin/drum_plugin.h"
#include "plugin/engine_notes.h"
#include "plugin/engine_transport.h"
#include "plugin/pattern_handover.h"

namespace varek {

namespace {

void write_globals(const PluginParams& params, SynthEngine& engine) {
    engine.master_gain = params.gain.value();
    engine.swing = params.swing.value();
    engine.morph = params.morph.value();
    const int groove = params.groove_template.index();
    engine.groove_template = GrooveTemplate(groove < int(GROOVE_TEMPLATE_NAMES.size()) ? groove : 0);
    engine.groove_amount = params.groove_amount.value() / 100.f;
    engine.comp_enabled = params.comp_enable.value();
    engine.comp_threshold = params.comp_thresh.value();
    engine.comp_ratio = params.comp_ratio.value();
    engine.comp_attack = params.comp_attack.value();
    engine.comp_release = params.comp_release.value();
    engine.comp_makeup = params.comp_makeup.value();
    engine.limit_enabled = params.limit_enable.value();
    engine.limit_ceiling = params.limit_ceil.value();
    engine.limit_release = params.limit_rel.value();
    engine.midi_gate_mode = params.midi_gate_mode.value();
    // A voice that a step with a morph of its own played keeps that morph
    // until its next hit; the others follow the global morph.
    for (Voice& voice : engine.voices) {
        if (voice.has_morph) continue;
        voice.morph = engine.morph;
        voice.morph_base = engine.morph;
    }
}

}  // namespace

ProcessStatus DrumPlugin::process(const ProcessBuffers& buffers, ProcessContext& context) {
    SynthEngine& e = *engine;
    hand_over_patterns(*params, pattern_input, e.force_full_sync);
    const ParamChangeList& changes = snapshot_voice_params();
    write_globals(*params, e);
    const TransportInput transport = engine_transport(*params, context.transport);

    for (const NoteEvent& event : context.input_events) {
        switch (event.kind) {
            case NoteEventKind::NoteOn: e.handle_note_on(event.note, event.velocity, transport.playing); break;
            case NoteEventKind::NoteOff: e.handle_note_off(event.note); break;
            case NoteEventKind::ControlChange: handle_control_change(midi_cc_learn, event.cc, event.value); break;
            default: break;
        }
    }
    apply_cc_values(midi_cc_learn, e);

    const AudioBus main{buffers.main_output, buffers.frames};
    std::array<AudioBus, ENGINE_CHANNELS> aux;
    const std::size_t aux_count = std::min(buffers.aux_outputs.size(), aux.size());
    for (std::size_t i = 0; i < aux_count; ++i) aux[i] = {buffers.aux_outputs[i], buffers.frames};
    e.process(main, std::span<const AudioBus>(aux.data(), aux_count), transport,
              std::span<const ParamChange>(changes.begin(), changes.end()));

    send_engine_notes(e, *context.output_events);
    return ProcessStatus::Normal;
}

}  // namespace varek
