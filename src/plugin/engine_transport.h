#pragma once
// What the engine plays by in a block: with host sync on, the host's tempo
// (or the Tempo parameter when the host gives none), its position when it
// gives one, and its play state (a host tempo that is not a positive
// number counts as none); with host sync off, the Tempo parameter,
// no position, and playing only while the sequencer's run switch is on and
// the host plays (or, in the standalone program, whose only Play is that
// switch, whatever its transport does).

#include "engine/synth/audio_bus.h"
#include "framework/transport.h"
#include "params/plugin_params.h"

namespace varek {

// Audio thread.
TransportInput engine_transport(const PluginParams& params, const Transport& host);

}  // namespace varek
