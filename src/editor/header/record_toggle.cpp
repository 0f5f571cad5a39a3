/*
 * Draws the REC button, with red text while the shared recording flag is set and grey text
 * otherwise, and inverts that flag on a click.
 */
#include "editor/header/record_toggle.h"

#include "editor/look/pattern_style.h"

namespace varek {

void record_toggle(EditorState& state) {
    const bool recording = state.recording->load(std::memory_order_relaxed);
    ButtonLook look;
    look.text = recording ? Rgba{255, 0, 0} : Rgba{120, 120, 120};
    look.min_size = ImVec2(34.f, 22.f);
    look.bold = true;
    if (styled_button("REC##record", look)) state.recording->store(!recording, std::memory_order_relaxed);
}

}  // namespace varek
