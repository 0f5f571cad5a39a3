/*
 * Builds the window's record from freshly read settings, copying each setting into its editable
 * input.
 */
#include "editor/sound_generator_state.h"

#include <utility>

namespace varek {

SoundGeneratorState sound_generator_state_from(ElevenLabsSettings settings, SettingsSaver save) {
    SoundGeneratorState s;
    // An empty saver leaves the default one, which calls settings.save().
    if (save) s.save_settings = std::move(save);
    s.api_key_input = settings.api_key;
    s.base_url_input = settings.base_url;
    s.samples_dir_input = settings.samples_dir_override;
    s.format_index = std::size_t(settings.output_format);
    s.duration = settings.default_duration_seconds;
    s.prompt_influence = settings.default_prompt_influence;
    s.loop_sound = settings.default_loop;
    s.default_loop_input = settings.default_loop;
    // Moved last, because the copies above read from settings before it is emptied.
    s.settings = std::move(settings);
    return s;
}

}  // namespace varek
