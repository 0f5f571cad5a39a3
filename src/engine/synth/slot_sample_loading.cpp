/*
 * Decodes the file each of the slots names and queues it, as an AudioCommand, for the channel and
 * layer the slot stands for. The paths are copied under their lock, and then the slots are walked
 * in order. A missing file or a failed decode becomes a SlotSampleFailure, and that slot is
 * skipped. A path that was already decoded reuses its shared samples. The running frame count
 * bounds each new decode, so the distinct samples together stay within MAX_HELD_SAMPLE_FRAMES.
 */
#include "engine/synth/slot_sample_loading.h"

#include <algorithm>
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
        // Copied out so that no file is touched while the paths' lock is held.
        paths = samples.paths;
    }
    std::vector<SlotSampleFailure> failures;
    // The files decoded so far, by path, for the slots that name one again.
    struct Decoded {
        std::string path;
        std::shared_ptr<const SampleData> samples;
        float sample_rate = 0.f;
    };
    std::vector<Decoded> decoded;
    // Frames of distinct files only: a slot that repeats a path adds nothing here.
    std::size_t held = 0;
    for (std::size_t slot = 0; slot < SAMPLE_SLOT_COUNT; ++slot) {
        if (!paths[slot]) continue;
        const std::string& path = *paths[slot];
        auto known =
            std::find_if(decoded.begin(), decoded.end(), [&](const Decoded& d) { return d.path == path; });
        if (known == decoded.end()) {
            std::error_code ec;
            // The error_code overload never throws; an error or an absent file is reported as
            // missing.
            const std::filesystem::file_status status = std::filesystem::status(path, ec);
            if (ec || !std::filesystem::exists(status)) {
                failures.push_back({slot, path, "No such file or directory", true});
                continue;
            }
            Result<MonoAudio> audio =
                load_audio_mono_within(path, DecodeLimits{nullptr, MAX_HELD_SAMPLE_FRAMES - held});
            if (!audio) {
                failures.push_back({slot, path, audio.error(), false});
                continue;
            }
            held += audio->samples.size();
            known = decoded.insert(
                decoded.end(), Decoded{path, std::make_shared<const SampleData>(std::move(audio->samples)),
                                       audio->sample_rate});
        }
        // Every slot naming this path gets the same shared samples; slot 5, for example, goes to
        // channel 2, layer 1.
        commands.enqueue(AudioCommand{
            .sample = known->samples,
            .channel = slot / 2,
            .slot = slot % 2,
            .sample_rate = known->sample_rate,
            .record = false,
        });
    }
    return failures;
}

}  // namespace varek
