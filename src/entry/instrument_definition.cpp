#include "entry/instrument_definition.h"

#include "editor/build_editor.h"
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
            return build_editor(drum->drum_plugin());
        };
        return d;
    }();
    return definition;
}

}  // namespace varek
