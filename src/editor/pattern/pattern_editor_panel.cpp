#include "editor/pattern/pattern_editor_panel.h"

namespace varek {

void pattern_editor_panel(EditorContext& ui, EditorState& state, ParamSetter& setter,
                          std::size_t& selected_channel) {
    // The region is all there is of the pattern editor so far.
    (void)ui;
    (void)state;
    (void)setter;
    (void)selected_channel;
}

}  // namespace varek
