#include "entry/instrument_definition.h"

#include "editor/build_editor.h"
#include "editor/varek_editor.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/varek_definition.h"

namespace varek {

const PluginDefinition& instrument_definition() {
    static const PluginDefinition definition = [] {
        PluginDefinition d = varek_plugin_definition();
        // Host main thread, under the instance lock, once per instance.
        d.build_editor = [](Plugin& body) -> std::unique_ptr<PluginEditor> {
            auto* drum = dynamic_cast<DrumPluginBody*>(&body);
            if (drum == nullptr) return nullptr;
            std::unique_ptr<PluginEditor> editor = build_editor(drum->drum_plugin());
            // The host's state keeps the slice markers and the names the editor edits.
            if (auto* varek = dynamic_cast<VarekEditor*>(editor.get())) {
                varek->with_state([drum](EditorState& state) {
                    drum->params_object().keep_editor_stores(state.slice_markers, state.channel_names);
                });
            }
            return editor;
        };
        return d;
    }();
    return definition;
}

}  // namespace varek
