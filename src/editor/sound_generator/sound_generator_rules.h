#pragma once
// What the sound generator window's buttons do and what its texts say, as
// plain functions of the window's record, so that tests call them without
// drawing anything.
//
// Threads: GUI thread (the record is the editor state's).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/sound_generator_state.h"
#include "widgets/rgba.h"

namespace varek {

struct EditorState;

inline constexpr std::string_view GENERATE_LABEL = "Generate Sound";
inline constexpr std::string_view GENERATING_LABEL = "Generating…";
inline constexpr std::string_view MISSING_KEY_HINT = "⚠ Configure API key in Settings";
inline constexpr std::string_view EMPTY_PROMPT_HINT = "Enter a prompt above";
inline constexpr std::string_view TEST_LABEL = "Test Connection";
inline constexpr std::string_view TESTING_LABEL = "Testing…";
inline constexpr std::string_view SETTINGS_SAVED = "Settings saved.";
// Said when the credential store did not take the key; the store's reason
// goes between the two parts.
inline constexpr std::string_view KEY_NOT_KEPT =
    "Error: the API key could not be kept in the credential store (";
inline constexpr std::string_view KEY_FOR_THIS_SESSION =
    "). The other settings are saved; the key is used until the program ends and must be entered again "
    "after that.";

inline constexpr Rgba SOUND_GENERATOR_ACCENT{52, 228, 234};
inline constexpr Rgba SOUND_GENERATOR_DIM{120, 120, 120};
inline constexpr Rgba SOUND_GENERATOR_LABEL{220, 220, 220};
inline constexpr Rgba SOUND_GENERATOR_SUCCESS{0, 255, 0};
inline constexpr Rgba SOUND_GENERATOR_ERROR{255, 0, 0};
inline constexpr Rgba SOUND_GENERATOR_WARNING{255, 255, 0};
inline constexpr Rgba SOUND_GENERATOR_SIGN_UP{255, 153, 0};
inline constexpr Rgba SOUND_GENERATOR_ACTIVE_FILL{30, 35, 45};

// The text without leading and trailing white space.
std::string_view trimmed(std::string_view text);

// The saved key (not the API Key box) holds more than white space.
bool has_saved_key(const SoundGeneratorState& generator);

// "Generate Sound" is enabled: nothing generating, a prompt and a saved key.
bool can_generate(const SoundGeneratorState& generator);

// The text after the generate button, if any: the missing key wins over the
// missing prompt.
std::optional<std::string_view> generate_hint(const SoundGeneratorState& generator);

// "Target: Channel 3 / Layer B".
std::string target_line(std::size_t channel, std::size_t slot);

// Settings-tab texts: red when they begin with "Error", else green.
Rgba settings_status_colour(std::string_view text);

// The channel editor's "Create" on a sample row: shows the window on the
// Sound FX tab aimed at that channel's slot; everything else stays.
void open_sound_generator(SoundGeneratorState& generator, std::size_t channel, std::size_t slot);

// The settings record "Save Settings" writes: the boxes trimmed, the base
// address without its trailing slashes, the format of the drop-down and the
// "Default Loop" box; the default duration and influence as loaded.
ElevenLabsSettings settings_from_inputs(const SoundGeneratorState& generator);

// "Save Settings": takes the inputs into `settings`, saves them through the
// window's saver and sets the save status. The boxes keep their text, and
// `settings` keeps the key when the credential store did not take it.
void save_settings_click(SoundGeneratorState& generator);

// "Generate Sound" (only when can_generate): status Generating and a worker
// started on copies of the window's values, reporting into the window.
void generate_click(EditorState& state);

// "Test Connection" (only with a saved key and no test running).
void test_connection_click(SoundGeneratorState& generator);

}  // namespace varek
