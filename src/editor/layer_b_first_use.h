#pragma once
// The first time a channel's layer B is shown, it gets a fresh random patch
// of the channel's archetype, so that morphing towards B is never a morph
// towards the same sound. Later switches, and a layer B filled before, are
// left as they are. Two markers per channel in the GUI memory remember what
// happened: whether the channel showed B in the last frame it was selected,
// and whether its B was filled.

#include <cstddef>

#include "editor/gui_memory.h"
#include "framework/params/param_setter.h"
#include "params/channel_enums.h"
#include "params/plugin_params.h"

namespace varek {

// Any thread. The archetype an Archetype parameter value stands for; values
// outside 1..8 (not-a-number included) count as Kick.
Archetype archetype_from_value(float value);

// Any thread. Whether this frame fills layer B: B is shown, and neither was
// it shown in the channel's last frame nor was it filled before.
bool layer_b_needs_patch(bool edit_layer_b, bool prev_layer_b, bool layer_b_initialized);

// GUI thread, every frame, after the panels that may change the selected
// channel or layer. Fills channel `channel`'s layer B through `setter` when
// it needs it (a new random patch, drawn from the GUI thread's generator)
// and updates both markers. `channel` must be 0..7.
void first_use_of_layer_b(GuiMemory& memory, PluginParams& params, ParamSetter& setter, std::size_t channel,
                          bool edit_layer_b);

}  // namespace varek
