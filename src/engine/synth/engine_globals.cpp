#include "engine/synth/engine_globals.h"

namespace varek {

void write_engine_globals(const PluginParams& params, SynthEngine& engine) {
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

void copy_engine_globals(const SynthEngine& from, SynthEngine& to) {
    to.master_gain = from.master_gain;
    to.swing = from.swing;
    to.morph = from.morph;
    to.groove_template = from.groove_template;
    to.groove_amount = from.groove_amount;
    to.comp_enabled = from.comp_enabled;
    to.comp_threshold = from.comp_threshold;
    to.comp_ratio = from.comp_ratio;
    to.comp_attack = from.comp_attack;
    to.comp_release = from.comp_release;
    to.comp_makeup = from.comp_makeup;
    to.limit_enabled = from.limit_enabled;
    to.limit_ceiling = from.limit_ceiling;
    to.limit_release = from.limit_release;
    to.midi_gate_mode = from.midi_gate_mode;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        to.voices[c].morph = from.voices[c].morph;
        to.voices[c].morph_base = from.voices[c].morph_base;
        to.voices[c].has_morph = from.voices[c].has_morph;
    }
}

}  // namespace varek
