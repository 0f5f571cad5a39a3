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

// Export thread. The global values `from` took (write_engine_globals), and
// its voices' morphs, into `to`: a second engine of the same export.
void copy_engine_globals(const SynthEngine& from, SynthEngine& to);

}  // namespace varek
