#include "editor/midi/midi_cc_window_body.h"

namespace varek {

void midi_cc_window_body(EditorContext& ui, std::uint8_t learn_target, EditorState& state,
                         const CcByTarget& cc_by_target) {
    // The window is empty so far.
    (void)ui;
    (void)learn_target;
    (void)state;
    (void)cc_by_target;
}

}  // namespace varek
