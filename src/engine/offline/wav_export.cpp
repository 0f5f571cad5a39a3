#include "engine/offline/wav_export.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "engine/offline/channel_render_crew.h"
#include "engine/offline/offline_renderer.h"
#include "engine/sequencer/chain_length.h"
#include "io/wav_writer.h"
#include "util/saturating.h"
#include "util/sibling_temp_file.h"

namespace varek {
namespace {

// Ticks a song entry that names the fill pattern, or no pattern, plays.
constexpr std::uint64_t NON_REGULAR_ENTRY_TICKS = 16;
constexpr double PER_MILLE = 1000.0;

WavSampleFormat sample_format(std::uint8_t code) {
    if (code == EXPORT_FORMAT_PCM16) return WavSampleFormat::Pcm16;
    if (code == EXPORT_FORMAT_PCM24) return WavSampleFormat::Pcm24;
    return WavSampleFormat::Float32;
}

Result<void> failure(std::string text) {
    return Result<void>::failure(std::move(text));
}

// The chain, read under the song lock alone; the pattern lock is taken
// after it is released, so the export never holds both.
Result<std::uint64_t> chain_ticks(const SharedPatternSet& patterns, const SongStore& song) {
    Song chain_only;
    {
        auto lock = song->lock();
        if (lock.abandoned()) return Result<std::uint64_t>::failure("RwLock poisoned during export");
        chain_only.patterns = lock->patterns;
    }
    auto lock = patterns->lock();
    if (lock.abandoned()) return Result<std::uint64_t>::failure("Mutex poisoned during export");
    return song_chain_ticks(chain_only, *lock);
}

// Frames of a render block into the file, with a linear fade over the last
// `fade` frames of the export, reaching 0 on the very last (applied to the
// block in place); on frames that are silent already it changes nothing.
Result<void> write_block(WavWriter& writer, std::span<float> left, std::span<float> right, std::uint64_t done,
                         std::uint64_t frames, std::uint64_t fade) {
    // Frames before the fade keep their bits: they would be scaled by 1.
    const std::uint64_t fade_from = frames - fade;
    for (std::size_t i =
             done >= fade_from ? 0 : std::size_t(std::min<std::uint64_t>(fade_from - done, left.size()));
         i < left.size(); ++i) {
        const std::uint64_t left_after = frames - 1 - (done + i);
        const float gain = float(left_after) / float(fade);
        left[i] *= gain;
        right[i] *= gain;
    }
    return writer.write_frames(left, right);
}

std::uint64_t fade_frames(std::uint64_t frames, float rate) {
    return std::min(frames, std::uint64_t(rate * EXPORT_FADE_SECONDS));
}

Result<void> render(const OfflineRendererSeed& seed, WavWriter& writer, std::uint64_t frames, float rate,
                    std::atomic<std::uint32_t>& progress, const std::atomic<bool>* stop) {
    OfflineRenderer renderer(seed, ALL_CHANNELS, true);
    std::vector<float> left(EXPORT_BLOCK_FRAMES, 0.f);
    std::vector<float> right(EXPORT_BLOCK_FRAMES, 0.f);
    const std::uint64_t fade = fade_frames(frames, rate);
    for (std::uint64_t done = 0; done < frames;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return failure(EXPORT_STOPPED_TEXT);
        const std::size_t n = std::size_t(std::min<std::uint64_t>(frames - done, EXPORT_BLOCK_FRAMES));
        // The tempo is the one live parameter an export follows while it runs.
        renderer.engine->process_offline(std::span(left).first(n), std::span(right).first(n),
                                         renderer.params->tempo.value());
        if (auto written =
                write_block(writer, std::span(left).first(n), std::span(right).first(n), done, frames, fade);
            !written)
            return written;
        done += n;
        progress.store(export_progress_per_mille(done, frames), std::memory_order_relaxed);
    }
    return {};
}

// The same render with the channels spread over `threads` threads: the
// crew's workers build their renderers while the export thread builds its
// own from `seed`; then, while the workers render their shares, the export's
// renderer plays the song block by block, rendering the channels no worker
// has taken over yet and taking the workers' frames for the others, and mixes.
Result<void> render_split(const OfflineRendererSeed& seed, WavWriter& writer, std::uint64_t frames,
                          float rate, std::atomic<std::uint32_t>& progress, const std::atomic<bool>* stop,
                          std::size_t threads) {
    ChannelRenderCrew crew(seed, threads, frames, EXPORT_BLOCK_FRAMES);
    OfflineRenderer renderer(seed, ALL_CHANNELS, true);
    SynthEngine& engine = *renderer.engine;
    std::vector<float> left(EXPORT_BLOCK_FRAMES, 0.f);
    std::vector<float> right(EXPORT_BLOCK_FRAMES, 0.f);
    const std::uint64_t fade = fade_frames(frames, rate);
    std::uint64_t done = 0;
    for (std::span<const CrewBlock> chunk = crew.next_chunk(renderer); !chunk.empty();
         chunk = crew.next_chunk(renderer)) {
        std::size_t offset = 0;
        for (const CrewBlock& block : chunk) {
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) return failure(EXPORT_STOPPED_TEXT);
            crew.feed_renderer(renderer, offset);
            const std::size_t n = block.frames;
            engine.process_offline(std::span(left).first(n), std::span(right).first(n), block.tempo);
            if (auto written = write_block(writer, std::span(left).first(n), std::span(right).first(n), done,
                                           frames, fade);
                !written)
                return written;
            done += n;
            offset += n;
            progress.store(export_progress_per_mille(done, frames), std::memory_order_relaxed);
        }
    }
    return {};
}

// One per processor core this thread may run on.
std::size_t usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::size_t(std::max(CPU_COUNT(&set), 1));
}

Result<void> run_export(const std::shared_ptr<PluginParams>& params, const SharedPatternSet& patterns,
                        const SongStore& song, const std::filesystem::path& path,
                        const ExportOptions& options) {
    std::atomic<std::uint32_t>& progress = *options.export_progress;
    progress.store(0, std::memory_order_relaxed);
    const WavSampleFormat format = sample_format(options.format);
    const std::uint64_t byte_rate = std::uint64_t(options.sample_rate) * 2 * wav_bytes_per_sample(format);
    if (options.sample_rate == 0 || byte_rate > 0xFFFFFFFFull)
        return failure("Unsupported export sample rate: " + std::to_string(options.sample_rate));
    const auto rate = float(options.sample_rate);

    const std::size_t threads = options.render_threads == 0 ? usable_cores() : options.render_threads;
    OfflineRendererSeed seed = take_offline_seed(params, song, patterns, rate);
    const Result<std::uint64_t> ticks = chain_ticks(patterns, song);
    if (!ticks) return failure(ticks.error());
    const std::uint64_t frames = export_frame_count(*ticks, params->tempo.value(), rate);
    if (frames > wav_max_data_bytes(format) / (2 * wav_bytes_per_sample(format)))
        return failure(WAV_TOO_LARGE_TEXT);
    // The song plays once; its tail only rings out.
    if (*ticks > 0) seed.tick_limit = *ticks;

    Result<SiblingTempFile> file = SiblingTempFile::create(path);
    if (!file) return failure(file.error());
    WavWriter writer(file->fd(), format, options.sample_rate);
    if (auto header = writer.write_header(); !header) return header;
    const Result<void> rendered =
        threads > 1 ? render_split(seed, writer, frames, rate, progress, options.stop, threads)
                    : render(seed, writer, frames, rate, progress, options.stop);
    if (!rendered) return rendered;
    if (auto finalized = writer.finalize(); !finalized) return finalized;
    if (auto committed = file->commit(); !committed) return committed;
    progress.store(EXPORT_PROGRESS_DONE, std::memory_order_relaxed);
    return {};
}

}  // namespace

std::uint64_t song_chain_ticks(const Song& song, const PatternSet& patterns) {
    std::uint64_t ticks = 0;
    for (const std::uint64_t entry : song.patterns) {
        const std::uint64_t entry_ticks =
            entry < FILL_PATTERN_INDEX ? std::max<std::uint64_t>(chain_length(patterns.patterns[entry]), 1)
                                       : NON_REGULAR_ENTRY_TICKS;
        ticks = saturating_add(ticks, entry_ticks);
    }
    return ticks;
}

std::uint64_t export_frame_count(std::uint64_t ticks, float tempo, float rate) {
    const float seconds_per_tick = (60.f / tempo) * 0.25f;
    const float seconds = float(ticks) * seconds_per_tick + EXPORT_TAIL_SECONDS;
    return saturating_u64(double(rate * seconds));
}

std::uint32_t export_progress_per_mille(std::uint64_t done, std::uint64_t total) {
    const double per_mille = total == 0 ? PER_MILLE : double(done) / double(total) * PER_MILLE;
    const double clamped = std::clamp(per_mille, 0.0, double(UINT32_MAX));
    return std::min(std::uint32_t(clamped), EXPORT_PROGRESS_RENDERED);
}

Result<void> export_wav(const std::shared_ptr<PluginParams>& params, const SharedPatternSet& patterns,
                        const SongStore& song, const std::filesystem::path& path,
                        const ExportOptions& options) {
    // An export thread that dies would take the host with it; whatever goes
    // wrong becomes the error text (the temporary file goes with the unwinding).
    try {
        return run_export(params, patterns, song, path, options);
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}

}  // namespace varek
