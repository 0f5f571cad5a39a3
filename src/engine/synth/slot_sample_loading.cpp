#include "engine/synth/slot_sample_loading.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "io/audio_decoding.h"

namespace varek {

std::vector<SlotSampleFailure> queue_slot_samples(SamplePaths& samples, AudioCommandQueue& commands) {
    std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT> paths;
    {
        std::lock_guard lock(samples.mutex);
        paths = samples.paths;
    }
    std::vector<SlotSampleFailure> failures;
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        if (!paths[slot]) continue;
        const std::string& path = *paths[slot];
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        if (ec || !std::filesystem::exists(status)) {
            failures.push_back({slot, path, "No such file or directory", true});
            continue;
        }
        Result<MonoAudio> audio = load_audio_mono(path);
        if (!audio) {
            failures.push_back({slot, path, audio.error(), false});
            continue;
        }
        commands.enqueue(AudioCommand{
            .sample = std::make_shared<const SampleData>(std::move(audio->samples)),
            .channel = slot / 2,
            .slot = slot % 2,
            .sample_rate = audio->sample_rate,
            .record = false,
        });
    }
    return failures;
}

}  // namespace varek
