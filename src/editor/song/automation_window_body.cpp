#include "editor/song/automation_window_body.h"

namespace varek {

void automation_window_body(EditorContext& ui, EditorState& state, std::uint64_t first_step,
                            std::uint64_t length) {
    // The window is empty so far.
    (void)ui;
    (void)state;
    (void)first_step;
    (void)length;
}

}  // namespace varek
