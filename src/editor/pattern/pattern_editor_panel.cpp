#include "editor/pattern/pattern_editor_panel.h"

#include <imgui.h>

#include "editor/pattern/pattern_body.h"

namespace varek {

void pattern_editor_panel(EditorContext& ui, EditorState& state, ParamSetter& setter,
                          std::size_t& selected_channel) {
    // The song view takes the region in song mode; the pattern editor then
    // neither draws nor publishes.
    if (state.song_mode->load()) return;
    const std::size_t channel = selected_channel;
    ImGui::BeginGroup();
    const PresetRequest request = pattern_body(ui, state, setter, channel);
    ImGui::EndGroup();
    // The file dialogs that carry out a preset request are not built yet:
    // the request is kept where they will pick it up.
    if (request != PresetRequest::None) ui.memory.set(gui_id("pattern_preset_request"), request);
}

}  // namespace varek
