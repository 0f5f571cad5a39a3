#include "editor/header/header_strip.h"

namespace varek {

void header_strip(EditorContext& ui, PluginParams& params, ParamSetter& setter, EditorState& state,
                  bool& edit_layer_b) {
    // The region is all there is of the header so far.
    (void)ui;
    (void)params;
    (void)setter;
    (void)state;
    (void)edit_layer_b;
}

}  // namespace varek
