#pragma once
// The global parameters as the engine takes them: master gain, swing, morph,
// groove, compressor, limiter and MIDI gate mode.

#include "engine/synth/synth_engine.h"
#include "params/plugin_params.h"

namespace varek {

// Audio thread, once per block before the block snapshot (and the export
// thread, once, when an offline renderer is set up). Writes the tree's
// current global values into the engine; the Morph knob through
// SynthEngine::take_morph_knob, so that the voices blend this block's layers
// at the morph it gives. No lock, no allocation.
void write_engine_globals(const PluginParams& params, SynthEngine& engine);

// The global values an engine took (write_engine_globals), as a value of
// their own.
struct EngineGlobals {
    float master_gain{};
    float swing{};
    float morph{};
    GrooveTemplate groove_template{};
    float groove_amount{};
    bool comp_enabled{};
    float comp_threshold{};
    float comp_ratio{};
    float comp_attack{};
    float comp_release{};
    float comp_makeup{};
    bool limit_enabled{};
    float limit_ceiling{};
    float limit_release{};
    bool midi_gate_mode{};
};

// Any thread. The tree's current global values.
EngineGlobals read_engine_globals(const PluginParams& params);
// Export thread. What `engine` holds of the above (the global morph in
// effect as its Morph knob), to hand to another engine of the same export
// before either plays.
EngineGlobals take_engine_globals(const SynthEngine& engine);
// Export thread. Puts `globals` into `engine`.
void put_engine_globals(const EngineGlobals& globals, SynthEngine& engine);

}  // namespace varek
