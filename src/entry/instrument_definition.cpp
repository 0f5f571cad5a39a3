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
            // The host's state keeps the slice markers the editor edits.
            if (auto* varek = dynamic_cast<VarekEditor*>(editor.get())) {
                drum->params_object().keep_slice_markers(
                    varek->with_state([](EditorState& state) { return state.slice_markers; }));
            }
            return editor;
        };
        return d;
    }();
    return definition;
}

}  // namespace varek
