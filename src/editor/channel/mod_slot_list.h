#pragma once
// The slot list at the bottom of an LFO or envelope page: one row per slot
// in use (destination drop-down, amount knob, "x"), then "+ Add" while a
// slot is free. Rows are rebuilt from the parameters every frame; each row
// lives in an id scope of its own ("lfo1_s0"), and records itself in the
// widget registry as a "mod_slot_row" under that name.
//
// Threads: GUI thread, inside a frame.

#include <cstdint>
#include <span>

#include "editor/channel/mod_slot_edits.h"
#include "editor/editor_context.h"
#include "framework/params/param_setter.h"
#include "params/mod_slot.h"

namespace varek {

// GUI thread. The rows of `slots`, the slots of source `source_number`
// (1 or 2) of `kind`.
void mod_slot_list(EditorContext& ui, ModSlots& slots, ModSourceKind kind, int source_number,
                   ParamSetter& setter, std::span<const ModTargetGroup> groups);

// GUI thread. One row at the cursor, inside the row's id scope `scope`.
void mod_slot_row(EditorContext& ui, ModSlot& slot, const std::string& scope, ParamSetter& setter,
                  std::span<const ModTargetGroup> groups);

// GUI thread. The items of an open destination drop-down; a pick changes
// `destination` (0 = None). Each item records itself as a "combo_item"
// under its name, its text "on" while it is the chosen destination.
void mod_destination_menu(std::uint8_t& destination, std::span<const ModTargetGroup> groups);

}  // namespace varek
