/*
 * Holds the sound generator window's rules as plain functions of its record. Trimming decides
 * whether a key or prompt counts as present, and that in turn drives the generate button's
 * enabling and hint. The three click handlers change the record. Save replaces `settings` and
 * calls the record's saver. Generate and Test hand copies of values to `workers`, whose results
 * come back through the record's result channels.
 */
#include "editor/sound_generator/sound_generator_rules.h"

#include <algorithm>
#include <utility>

#include "editor/editor_state.h"

namespace varek {
namespace {

constexpr std::string_view WHITE_SPACE = " \t\n\r\f\v";

}  // namespace

// The returned view points into `text`, so the caller's string must outlive it. In "  ab \n",
// first is 2 and last is 3, which gives "ab". Empty or all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

bool has_saved_key(const SoundGeneratorState& generator) {
    return !trimmed(generator.settings.api_key).empty();
}

bool can_generate(const SoundGeneratorState& generator) {
    return generator.status.kind != GenerationStatus::Kind::Generating &&
           !trimmed(generator.prompt).empty() && has_saved_key(generator);
}

std::optional<std::string_view> generate_hint(const SoundGeneratorState& generator) {
    if (!has_saved_key(generator)) return MISSING_KEY_HINT;
    if (trimmed(generator.prompt).empty()) return EMPTY_PROMPT_HINT;
    return std::nullopt;
}

std::string target_line(std::size_t channel, std::size_t slot) {
    // The channel is shown one-based, and any slot other than 0 reads "B".
    return "Target: Channel " + std::to_string(channel + 1) + " / Layer " + (slot == 0 ? "A" : "B");
}

Rgba settings_status_colour(std::string_view text) {
    // Both the save error and the key-not-kept message begin with "Error", so both show red.
    return text.starts_with("Error") ? SOUND_GENERATOR_ERROR : SOUND_GENERATOR_SUCCESS;
}

void open_sound_generator(SoundGeneratorState& generator, std::size_t channel, std::size_t slot) {
    generator.open = true;
    generator.target_channel = channel;
    generator.target_slot = slot;
    generator.tab = 0;
}

ElevenLabsSettings settings_from_inputs(const SoundGeneratorState& generator) {
    // The record starts from the current settings, so fields without an input box carry over
    // unchanged.
    ElevenLabsSettings settings = generator.settings;
    settings.api_key = std::string(trimmed(generator.api_key_input));
    // Only the slashes go: a base address is used exactly as typed otherwise.
    std::string_view base = generator.base_url_input;
    while (base.ends_with('/')) base.remove_suffix(1);
    settings.base_url = std::string(base);
    settings.samples_dir_override = std::string(trimmed(generator.samples_dir_input));
    settings.default_loop = generator.default_loop_input;
    settings.output_format =
        output_format_from_index(unsigned(std::min<std::size_t>(generator.format_index, 255)));
    return settings;
}

void save_settings_click(SoundGeneratorState& generator) {
    // `settings` is replaced before saving, so after a failed save the window still works with the
    // new values.
    generator.settings = settings_from_inputs(generator);
    const SettingsSaveResult result = generator.save_settings(generator.settings);
    // A save error takes precedence over a key that was not kept.
    if (result.error) {
        generator.save_status = "Error saving settings: " + *result.error;
    } else if (result.key_not_kept) {
        generator.save_status =
            std::string(KEY_NOT_KEPT).append(*result.key_not_kept).append(KEY_FOR_THIS_SESSION);
    } else {
        generator.save_status = std::string(SETTINGS_SAVED);
    }
}

void generate_click(EditorState& state) {
    SoundGeneratorState& generator = state.sound_generator;
    // The check is repeated here so that a click cannot start a second job. Setting Generating
    // just below makes `can_generate` false until the status changes again.
    if (!can_generate(generator)) return;
    generator.status = GenerationStatus{GenerationStatus::Kind::Generating, {}};
    GenerationJob job;
    job.settings = generator.settings;
    job.prompt = generator.prompt;
    job.duration_seconds = generator.duration;
    job.prompt_influence = generator.prompt_influence;
    job.loop_sound = generator.loop_sound;
    // The drop-down's format counts at once, saved or not.
    job.output_format =
        output_format_from_index(unsigned(std::min<std::size_t>(generator.format_index, 255)));
    job.target_channel = generator.target_channel;
    job.target_slot = generator.target_slot;
    job.sample_overviews = state.sample_overviews;
    // A state without `params` passes a null sample-path pointer.
    job.sample_paths = state.params ? state.params->sample_paths : nullptr;
    job.commands = state.command_tx;
    job.results = generator.generation_results;
    generator.workers->start_generation(std::move(job));
}

void test_connection_click(SoundGeneratorState& generator) {
    if (generator.testing || !has_saved_key(generator)) return;
    // `testing` is raised before the worker starts, which blocks a second test. The previous
    // outcome is cleared so that it is not shown meanwhile. The test uses the saved settings, not
    // the boxes.
    generator.testing = true;
    generator.test_status.reset();
    generator.workers->start_connection_test(generator.settings, generator.test_results);
}

}  // namespace varek
