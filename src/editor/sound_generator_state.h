#pragma once
// The text-to-sound window's fields inside the editor state: the prompt and
// the settings being edited, the status of the last job, and the two result
// queues its workers report on. Built once from the settings read when the
// editor is created; a closed window keeps all of it.
//
// Threads: GUI thread, but the result queues, which the workers fill.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "soundgen/elevenlabs_settings.h"
#include "soundgen/generation_job.h"
#include "soundgen/sound_generation_workers.h"

namespace varek {

struct GenerationStatus {
    enum class Kind : std::uint8_t { Idle, Generating, Done, Error };
    Kind kind = Kind::Idle;
    std::string text;  // Done: the saved path; Error: the message

    bool operator==(const GenerationStatus&) const = default;
};

// Writes the settings where the program keeps them (the key into the
// credential store, the rest into the settings file) and says what it kept.
// GUI thread.
using SettingsSaver = std::function<SettingsSaveResult(const ElevenLabsSettings&)>;

struct SoundGeneratorState {
    // Both ends of each queue: the workers send on shared handles, the frame
    // update takes at most one result per frame while the window is open.
    std::shared_ptr<WorkerResultQueue> generation_results = std::make_shared<WorkerResultQueue>();
    std::shared_ptr<WorkerResultQueue> test_results = std::make_shared<WorkerResultQueue>();
    GenerationStatus status;
    std::string prompt;
    ElevenLabsSettings settings;
    std::string api_key_input;
    std::string base_url_input;
    std::string samples_dir_input;
    std::optional<std::string> save_status;
    std::optional<std::string> test_status;
    std::size_t target_channel = 0;
    std::size_t target_slot = 0;
    std::size_t format_index = 0;  // 0, 1, 2: the settings' output format
    float duration = 2.0f;         // seconds
    float prompt_influence = 0.3f;
    bool open = false;
    std::uint8_t tab = 0;  // 0: the sound-effects prompt tab
    bool loop_sound = false;
    bool default_loop_input = false;
    bool testing = false;
    SettingsSaver save_settings = [](const ElevenLabsSettings& settings) { return settings.save(); };
    // The job threads; released last with the editor state, which cancels
    // running requests and joins them.
    std::unique_ptr<SoundGenerationWorkers> workers = std::make_unique<SoundGenerationWorkers>();
};

// Thread that creates the editor. The window's record for freshly read
// settings: inputs copied from them, status Idle, the window closed.
// `save` replaces the default saver when given.
SoundGeneratorState sound_generator_state_from(ElevenLabsSettings settings, SettingsSaver save = {});

}  // namespace varek
