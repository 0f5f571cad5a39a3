#include "editor/pattern/pattern_editor_panel.h"

#include <imgui.h>

#include "editor/actions/dialog_starts.h"
#include "editor/actions/patch_file_actions.h"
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
    // The same dialogs as the channel menu's preset actions: a loaded patch
    // comes back through the file results, which the sidebar applies.
    if (request == PresetRequest::Load) {
        start_open_patch_dialog(state, channel);
    } else if (request == PresetRequest::Save) {
        start_save_patch_dialog(state, channel_patch_text(state, channel));
    }
}

}  // namespace varek
