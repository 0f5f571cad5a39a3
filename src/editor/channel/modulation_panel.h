#pragma once
// The channel editor's modulation column: four tabs (LFO1, LFO2, Env1,
// Env2) pick one modulation source of the edited voice layer; its page shows
// the source's controls, a live picture of its shape with a dot that follows
// the engine, and the source's modulation slots. Each channel and each of
// its layers keeps its own tab in the GUI memory for as long as the window
// is open; a channel seen for the first time shows LFO1.
//
// Threads: GUI thread, once per frame (the ids: any thread).

#include <cstddef>
#include <cstdint>

#include "editor/channel/mod_ring_context.h"
#include "editor/editor_context.h"
#include "engine/synth/channel_meters.h"
#include "framework/params/param_setter.h"
#include "params/voice_layer_params.h"

namespace varek {

enum class ModTab : std::uint8_t { Lfo1 = 0, Lfo2 = 1, Env1 = 2, Env2 = 3 };

struct ModulationInputs {
    std::size_t channel = 0;  // 0..7
    bool layer_b = false;
    VoiceLayerParams& layer;  // the edited layer of the channel
    ParamSetter& setter;
    // The knob cells' shared context; none of this column's knobs is a
    // modulation destination, so none shows a ring.
    const ModRingContext& rings;
    const ChannelMeters& monitor;  // the LFO phases and envelope words
};

// Any thread. Where the tab of `channel`'s layer A or B is kept.
GuiId mod_tab_id(std::size_t channel, bool layer_b);

// GUI thread. The stored tab (absent: LFO1).
std::uint8_t stored_mod_tab(const GuiMemory& memory, std::size_t channel, bool layer_b);

// GUI thread. The column in its frame, exactly `width` points wide.
void modulation_panel(EditorContext& ui, float width, const ModulationInputs& in);

// GUI thread. The tabs and the chosen page at the cursor.
void modulation_tabs(EditorContext& ui, const ModulationInputs& in);

}  // namespace varek
