#include "editor/sidebar/sidebar_panel.h"

namespace varek {

void sidebar_panel(EditorContext& ui, EditorState& state, ParamSetter& setter,
                   std::size_t& selected_channel) {
    // The panel's frame is all there is of the sidebar so far.
    (void)ui;
    (void)state;
    (void)setter;
    (void)selected_channel;
}

}  // namespace varek
