#pragma once
// The channel editor's knob cell: a short label above a knob for one host
// parameter. Every knob of the channel columns goes through here, so the
// modulation ring comes in at this one place.
//
// The knob is the editor's rotary knob (widgets/knob.h): a vertical drag
// inside one host gesture. In a disabled group it takes no input, so it
// writes nothing, and it is drawn dimmed with the group.
//
// Threads: GUI thread, inside a frame.

#include "editor/channel/mod_ring_context.h"
#include "editor/channel/osc_section_rules.h"
#include "editor/editor_context.h"
#include "framework/params/param_setter.h"

namespace varek {

// A cell for `cell` at the cursor; `label_size` (points, 0 = the default
// text size) for the label. The knob records itself in the widget registry
// as "knob" under the parameter's name.
void channel_knob_cell(EditorContext& ui, const OscKnobCell& cell, ParamSetter& setter,
                       const ModRingContext& rings, float label_size = 0.f);

}  // namespace varek
