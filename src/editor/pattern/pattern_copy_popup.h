#pragma once
// A pattern slot's popup: copy the slot's whole pattern into the editor's
// pattern clipboard, paste the clipboard over the slot (all eight channels,
// published at once), or cancel.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include <cstddef>

#include "editor/pattern/pattern_frame.h"

namespace varek {

// The popup's body, inside its window.
void pattern_copy_popup(PatternFrame& frame, char letter, std::size_t slot);

// The two actions. Paste replaces every channel of slot `slot` with the
// clipboard's and publishes the set; false (nothing changed) without a copy.
void copy_pattern_slot(GuiMemory& memory, const PatternSet& patterns, std::size_t slot);
bool paste_pattern_slot(GuiMemory& memory, PatternSet& patterns, std::size_t slot,
                        const PatternBufferInput& input);

}  // namespace varek
