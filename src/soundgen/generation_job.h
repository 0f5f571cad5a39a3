#pragma once
// The two background jobs behind the sound generator's buttons. Each job runs
// on a thread of its own (see SoundGenerationWorkers) and sends exactly one
// result to the window; the GUI never waits for a job.

#include "engine/synth/audio_command.h"
#include "io/audio_decoding.h"
#include "params/sample_paths.h"
#include "soundgen/elevenlabs_client.h"
#include "soundgen/elevenlabs_settings.h"
#include "soundgen/output_format.h"
#include "soundgen/sample_overview.h"
#include "util/result.h"

#include <concurrentqueue/concurrentqueue.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varek {

inline constexpr std::size_t PROMPT_STEM_CHARS = 40;

// A job's one message to the window: for a generation the saved file's path
// or a failure text; for a connection test the service's answer or a failure.
struct WorkerResult {
    bool success = false;
    std::string text;
};

// Unbounded, many senders (the jobs), one receiver (the window, GUI thread,
// try_dequeue only).
using WorkerResultQueue = moodycamel::ConcurrentQueue<WorkerResult>;

// Decodes the file at a path into mono samples and their rate, or gives the
// decoder's error text; called on the worker thread.
using AudioFileDecoder = std::function<Result<MonoAudio>(const std::filesystem::path&)>;

// Everything a "Generate Sound" click hands to its worker. Only the handles
// are shared with the editor.
struct GenerationJob {
    ElevenLabsSettings settings;  // a copy; key, base address and samples folder are used
    std::string prompt;           // as typed, not trimmed
    float duration_seconds = 2.0f;
    float prompt_influence = 0.3f;
    bool loop_sound = false;
    OutputFormat output_format = OutputFormat::Mp3_44100_128;
    std::size_t target_channel = 0;
    std::size_t target_slot = 0;  // sample slot of that channel: 0 or 1

    std::shared_ptr<SampleOverviewStore> sample_overviews;
    std::shared_ptr<SamplePaths> sample_paths;
    std::shared_ptr<AudioCommandQueue> commands;
    std::shared_ptr<WorkerResultQueue> results;
    AudioFileDecoder decode = load_audio_mono;
    RequestControl request;  // time-outs and the owner's cancel flag
};

// Worker thread. Asks the service for the sound, saves the reply under
// <samples folder>/<stem>_<unix seconds>.<ext>, decodes it, stores the
// slot's overview and path, sends the sample to the engine and reports the
// saved path. The first failure is reported and ends the job.
void run_sound_generation(GenerationJob job);

// Worker thread. Checks the key against the service and reports the outcome.
void run_connection_test(ElevenLabsSettings settings, std::shared_ptr<WorkerResultQueue> results,
                         RequestControl request = {});

// Any thread. The prompt's letters, digits and plain spaces (at most 40 of
// them, counted before trimming), trimmed, spaces turned into "_". May be empty.
std::string prompt_file_stem(std::string_view prompt);

// Any thread. "<stem>_<timestamp>.<mp3|wav>".
std::string generated_file_name(std::string_view prompt, std::uint64_t unix_seconds, OutputFormat format);

}  // namespace varek
