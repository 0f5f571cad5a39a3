#pragma once
// The global parameters as the engine takes them: master gain, swing, morph,
// groove, compressor, limiter and MIDI gate mode.

#include "engine/synth/synth_engine.h"
#include "params/plugin_params.h"

namespace varek {

// Audio thread, once per block before the engine runs (and the export
// thread, once, when an offline renderer is set up). Writes the tree's
// current global values into the engine; every voice without a morph of its
// own from its last step follows the global morph. No lock, no allocation.
void write_engine_globals(const PluginParams& params, SynthEngine& engine);

// The global values an engine took (write_engine_globals) and its voices'
// morphs, as a value of their own.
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
    struct VoiceMorph {
        float morph{};
        float morph_base{};
        bool has_morph{};
    };
    std::array<VoiceMorph, ENGINE_CHANNELS> voices{};
};

// Any thread. The tree's current global values, every voice following the
// global morph (as in an engine that has played nothing yet).
EngineGlobals read_engine_globals(const PluginParams& params);
// Export thread. What `engine` holds of the above, to hand to another
// engine of the same export.
EngineGlobals take_engine_globals(const SynthEngine& engine);
// Export thread. Puts `globals` into `engine`.
void put_engine_globals(const EngineGlobals& globals, SynthEngine& engine);

}  // namespace varek
