/*
 * Moves the global settings between the parameter tree, a plain EngineGlobals value and a
 * SynthEngine. read_engine_globals turns the tree into a value, and take_engine_globals reads one
 * back out of an engine. put_global_fields is the one writer that both write paths share, so a
 * field added to EngineGlobals needs a line in each of these three copies.
 */
#include "engine/synth/engine_globals.h"

namespace varek {

namespace {

void put_global_fields(const EngineGlobals& g, SynthEngine& e) {
    e.master_gain = g.master_gain;
    e.swing = g.swing;
    // Morph goes through take_morph_knob rather than a plain field store, unlike every other value
    // here.
    e.take_morph_knob(g.morph);
    e.groove_template = g.groove_template;
    e.groove_amount = g.groove_amount;
    e.comp_enabled = g.comp_enabled;
    e.comp_threshold = g.comp_threshold;
    e.comp_ratio = g.comp_ratio;
    e.comp_attack = g.comp_attack;
    e.comp_release = g.comp_release;
    e.comp_makeup = g.comp_makeup;
    e.limit_enabled = g.limit_enabled;
    e.limit_ceiling = g.limit_ceiling;
    e.limit_release = g.limit_release;
    e.midi_gate_mode = g.midi_gate_mode;
}

}  // namespace

EngineGlobals read_engine_globals(const PluginParams& params) {
    EngineGlobals g;
    g.master_gain = params.gain.value();
    g.swing = params.swing.value();
    g.morph = params.morph.value();
    const int groove = params.groove_template.index();
    // A template index past the end of the names list falls back to 0; for example, index 9 with
    // fewer names plays template 0.
    g.groove_template = GrooveTemplate(groove < int(GROOVE_TEMPLATE_NAMES.size()) ? groove : 0);
    // The parameter is a percentage, so 50 becomes 0.5.
    g.groove_amount = params.groove_amount.value() / 100.f;
    g.comp_enabled = params.comp_enable.value();
    g.comp_threshold = params.comp_thresh.value();
    g.comp_ratio = params.comp_ratio.value();
    g.comp_attack = params.comp_attack.value();
    g.comp_release = params.comp_release.value();
    g.comp_makeup = params.comp_makeup.value();
    g.limit_enabled = params.limit_enable.value();
    g.limit_ceiling = params.limit_ceil.value();
    g.limit_release = params.limit_rel.value();
    g.midi_gate_mode = params.midi_gate_mode.value();
    return g;
}

void write_engine_globals(const PluginParams& params, SynthEngine& engine) {
    // The voices follow the global morph (Voice::follow_global_morph); one
    // that a step with a morph of its own played keeps that morph until its
    // next hit.
    put_global_fields(read_engine_globals(params), engine);
}

EngineGlobals take_engine_globals(const SynthEngine& e) {
    EngineGlobals g;
    g.master_gain = e.master_gain;
    g.swing = e.swing;
    g.morph = e.morph;
    g.groove_template = e.groove_template;
    g.groove_amount = e.groove_amount;
    g.comp_enabled = e.comp_enabled;
    g.comp_threshold = e.comp_threshold;
    g.comp_ratio = e.comp_ratio;
    g.comp_attack = e.comp_attack;
    g.comp_release = e.comp_release;
    g.comp_makeup = e.comp_makeup;
    g.limit_enabled = e.limit_enabled;
    g.limit_ceiling = e.limit_ceiling;
    g.limit_release = e.limit_release;
    g.midi_gate_mode = e.midi_gate_mode;
    return g;
}

void put_engine_globals(const EngineGlobals& g, SynthEngine& e) {
    // This is the same writer that write_engine_globals uses, so two engines given the same
    // EngineGlobals receive the same field writes.
    put_global_fields(g, e);
}

}  // namespace varek
