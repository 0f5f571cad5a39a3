/*
 * Builds the instrument's single PluginDefinition on the first call: identity, audio layouts and
 * note ports come from constants, and the construct callback builds a DrumPlugin on the init
 * thread and wraps it in a DrumPluginBody.
 */
#include "plugin/varek_definition.h"

#include "plugin/audio_layouts.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/plugin_identity.h"
#include "plugin/plugin_init_thread.h"

namespace varek {

const PluginDefinition& varek_plugin_definition() {
    // A function-local static is initialised exactly once, even when several threads make the
    // first call at the same time.
    static const PluginDefinition definition = [] {
        PluginDefinition d;
        d.identity.name = PLUGIN_NAME;
        d.identity.vendor = PLUGIN_VENDOR;
        d.identity.version = PLUGIN_VERSION;
        d.identity.url = PLUGIN_URL;
        d.identity.email = PLUGIN_EMAIL;
        d.identity.clap_id = CLAP_PLUGIN_ID;
        d.identity.clap_description = CLAP_PLUGIN_DESCRIPTION;
        d.identity.clap_features = CLAP_PLUGIN_FEATURES;
        d.identity.vst3_class_id = VST3_CLASS_ID_TEXT;
        d.identity.vst3_subcategories = VST3_SUBCATEGORIES;
        d.layouts = AUDIO_LAYOUTS;
        d.note_input = true;
        d.note_output = true;
        // Every note the engine can play in a block, twice over (on and off).
        d.output_event_capacity = std::uint32_t(2 * MIDI_NOTE_CAPACITY);
        d.construct = []() -> Result<std::unique_ptr<Plugin>> {
            auto plugin = construct_plugin_on_init_thread();
            // The init thread's error text is passed on as the failure, and no body is built.
            if (!plugin) return Result<std::unique_ptr<Plugin>>::failure(plugin.error());
            return std::unique_ptr<Plugin>(std::make_unique<DrumPluginBody>(std::move(*plugin)));
        };
        return d;
    }();
    return definition;
}

}  // namespace varek
