#include "editor/channel/channel_panel.h"

namespace varek {

void channel_panel(EditorContext& ui, EditorState& state, std::size_t& selected_channel, ParamSetter& setter,
                   bool& edit_layer_b) {
    // The panel's fill is all there is of the channel editor so far.
    (void)ui;
    (void)state;
    (void)selected_channel;
    (void)setter;
    (void)edit_layer_b;
}

}  // namespace varek
