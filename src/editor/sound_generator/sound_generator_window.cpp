#include "editor/sound_generator/sound_generator_window.h"

namespace varek {

void sound_generator_window(EditorContext& ui, EditorState& state) {
    // The window is empty so far.
    (void)ui;
    (void)state;
}

}  // namespace varek
