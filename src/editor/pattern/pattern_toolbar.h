#pragma once
// The pattern editor's header row: the channel, its preset buttons, the
// channel pattern's step count and rate, the sequencer's play switch, the
// twelve pattern slots with the pattern chain, FILL, and the queued pattern
// or the chain.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include "editor/pattern/pattern_frame.h"

namespace varek {

void pattern_toolbar(PatternFrame& frame);

// What the play switch sends when Space or a click toggled it this frame:
// begin, set (0 when it was on, 1 when off), end. One toggle per frame,
// from the state read at the frame's start.
void toggle_sequencer_run(ParamSetter& setter, Param& seq_run, bool was_on);

// Whether Space was pressed this frame for the play switch: Space plays and
// stops from every view (the toolbar's switch in the pattern view, the
// bottom panel in the song view), but not while a text field has the
// keyboard, where it types a space ("Big Kick").
bool space_pressed_for_play();

// The rate drop-down's items; true when a pick changed `rate`.
bool rate_menu_items(StepRate& rate);

// "1/32" .. "1/1".
const char* step_rate_label(StepRate rate);

}  // namespace varek
