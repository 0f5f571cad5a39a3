#pragma once
// The two kinds of page of the modulation column. An LFO page: the wave,
// the rate (free in Hz, or a division of the tempo with Sync), polarity and
// retrigger, the wave's picture with the engine's phase as a dot, and the
// slots. An envelope page: retrigger and curve, the A, D, S and R knobs,
// the shape's picture with the engine's stage and level as a dot, and the
// slots. Every edit is one plain set; the knobs run their own gestures.
//
// Threads: GUI thread, inside a frame.

#include "editor/channel/modulation_panel.h"

namespace varek {

// GUI thread. The page of LFO `n` (1 or 2) / envelope `n` of the edited
// layer at the cursor, as wide as the current item width.
void lfo_page(EditorContext& ui, const ModulationInputs& in, int n);
void env_page(EditorContext& ui, const ModulationInputs& in, int n);

}  // namespace varek
