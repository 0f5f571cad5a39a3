#include "editor/tools/tools_panel.h"

namespace varek {

void tools_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                 bool& edit_layer_b) {
    // The panel's frame is all there is of the tools so far.
    (void)ui;
    (void)state;
    (void)setter;
    (void)selected_channel;
    (void)edit_layer_b;
}

}  // namespace varek
