/*
 * Spreads an export's channels over worker threads and passes their frames to the export thread
 * chunk by chunk. The constructor plans the first ring of blocks, gives a ring to every channel
 * outside share 0 and starts a pthread per further share. Each worker renders its share's next
 * chunk into the rings once that chunk is planned and lies within CREW_RING_CHUNKS of current_.
 * next_chunk moves current_ on, plans further ahead, hands over shares whose worker is ahead and
 * waits for those already handed over; feed_renderer then points the export engine at the ring
 * frames. mutex_ guards the shared counters; work_ready_ wakes workers and chunk_done_ wakes the
 * export thread.
 */
#include "engine/offline/channel_render_crew.h"

#include <algorithm>
#include <string>

#include "engine/offline/channel_groups.h"
#include "engine/synth/moved_params.h"
#include "util/thread_name.h"

namespace varek {
namespace {

// Whether any step of any pattern may trigger each channel.
std::array<bool, ENGINE_CHANNELS> triggered_channels(std::span<const Pattern> patterns) {
    std::array<bool, ENGINE_CHANNELS> triggered{};
    // A channel counts as triggered if any step sets trigger or rnd_trigger; channels past a
    // pattern's channel list stay false.
    for (const Pattern& pattern : patterns)
        for (std::size_t c = 0; c < ENGINE_CHANNELS && c < pattern.channels.size(); ++c)
            for (const Step& step : pattern.channels[c].steps)
                triggered[c] = triggered[c] || step.trigger || step.rnd_trigger;
    return triggered;
}

}  // namespace

struct ChannelRenderCrew::WorkerStart {
    ChannelRenderCrew* crew;
    Share* share;
    std::string name;
};

ChannelRenderCrew::ChannelRenderCrew(const OfflineRendererSeed& seed, std::size_t threads,
                                     std::uint64_t frames, std::size_t block_frames,
                                     std::uint64_t hand_over_by)
    : seed_(seed),
      block_frames_(std::max<std::size_t>(block_frames, 1)),
      frames_(frames),
      hand_over_by_(hand_over_by) {
    static const Song NO_SONG;
    const std::span<const Pattern> patterns = seed_.pattern_copy
                                                  ? std::span<const Pattern>(seed_.pattern_copy->patterns)
                                                  : std::span<const Pattern>();
    // Share 0 belongs to the export thread; every later share gets a Share entry and may get a
    // worker.
    const std::vector<RenderedChannels> shares = channel_shares(
        seed_.voice_params, sequencer_moved_params(patterns, seed_.song_copy ? *seed_.song_copy : NO_SONG),
        triggered_channels(patterns), threads, CREW_MIX_COST);
    chunk_frames_ = CREW_CHUNK_BLOCKS * block_frames_;
    for (std::size_t k = 1; k < shares.size(); ++k)
        shares_.push_back(Share{shares[k], nullptr, std::vector<float>(chunk_frames_, 0.f), false, 0, false});
    // Only channels outside share 0 get a ring: CREW_RING_CHUNKS chunks, each a left and a right
    // half. The ring is left uninitialized because a worker writes a slot before it is read.
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        if (!shares[0][c])
            rings_[c] = std::make_unique_for_overwrite<float[]>(CREW_RING_CHUNKS * 2 * chunk_frames_);
    // Ceiling division: 1000 frames in blocks of 512 give 2 blocks.
    blocks_.resize(std::size_t((frames + block_frames_ - 1) / block_frames_));
    {
        std::lock_guard lock(mutex_);
        // Chunks 0 to CREW_RING_CHUNKS - 1 are planned before any worker starts, so workers can
        // render ahead at once.
        plan_through(CREW_RING_CHUNKS - 1);
    }

    for (Share& share : shares_) {
        pthread_attr_t attributes;
        // At the first failure no more workers start. Those shares keep has_worker false, so they
        // are never handed over or waited for, and their channels stay with the export's renderer.
        if (pthread_attr_init(&attributes) != 0) break;
        auto start = std::make_unique<WorkerStart>(
            WorkerStart{this, &share, EXPORT_WORKER_THREAD_NAME + std::to_string(workers_.size() + 1)});
        pthread_t thread{};
        const bool started = pthread_attr_setstacksize(&attributes, EXPORT_WORKER_STACK_BYTES) == 0 &&
                             pthread_create(&thread, &attributes, run_worker, start.get()) == 0;
        pthread_attr_destroy(&attributes);
        if (!started) break;  // the export's renderer keeps the shares left
        start.release();      // the thread owns it now
        share.has_worker = true;
        workers_.push_back(thread);
    }
}

ChannelRenderCrew::~ChannelRenderCrew() {
    stop_workers();
}

void ChannelRenderCrew::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker between checking its predicate and waiting cannot miss
        // the wake-up.
        quitting_ = true;
    }
    work_ready_.notify_all();
    for (pthread_t thread : workers_) pthread_join(thread, nullptr);
    workers_.clear();
}

void ChannelRenderCrew::plan_through(std::uint64_t chunk) {
    const std::uint64_t chunks = (blocks_.size() + CREW_CHUNK_BLOCKS - 1) / CREW_CHUNK_BLOCKS;
    const float tempo = seed_.params->tempo.value();
    // planned_ only grows, so a chunk keeps the tempo of the call that planned it; one call gives
    // every chunk it plans the tempo read above.
    for (; planned_ <= chunk && planned_ < chunks; ++planned_) {
        const std::size_t first = std::size_t(planned_) * CREW_CHUNK_BLOCKS;
        const std::size_t end = std::min(first + CREW_CHUNK_BLOCKS, blocks_.size());
        for (std::size_t b = first; b < end; ++b) {
            const std::uint64_t from = std::uint64_t(b) * block_frames_;
            // The tempo is the one live parameter an export follows while it runs.
            blocks_[b] =
                CrewBlock{std::size_t(std::min<std::uint64_t>(frames_ - from, block_frames_)), tempo};
        }
    }
}

std::span<const CrewBlock> ChannelRenderCrew::chunk_blocks(std::uint64_t chunk) const {
    // Clamping first turns a chunk past the end into an empty span; with 40 blocks, chunk 2 holds
    // blocks 32 to 39.
    const std::size_t first = std::min(std::size_t(chunk) * CREW_CHUNK_BLOCKS, blocks_.size());
    return std::span(blocks_).subspan(first, std::min(CREW_CHUNK_BLOCKS, blocks_.size() - first));
}

std::span<const CrewBlock> ChannelRenderCrew::next_chunk(OfflineRenderer& renderer) {
    std::unique_lock lock(mutex_);
    if (started_) ++current_;
    started_ = true;
    const std::uint64_t chunk = current_;
    // Planning further ahead and moving current_ may let blocked workers go on, hence the wake-up.
    plan_through(chunk + CREW_RING_CHUNKS - 1);
    work_ready_.notify_all();
    if (failure_) std::rethrow_exception(failure_);
    const std::span<const CrewBlock> blocks = chunk_blocks(chunk);
    if (blocks.empty()) return blocks;

    // Shares whose workers have this chunk ready are theirs from now on.
    if (chunk >= hand_over_by_)
        chunk_done_.wait(lock, [&] {
            return failure_ || std::all_of(shares_.begin(), shares_.end(), [&](const Share& share) {
                       return share.rendered > chunk || !share.has_worker;
                   });
        });
    RenderedChannels own = renderer.engine->split.rendered;
    bool handed = false;
    for (Share& share : shares_) {
        // A share is handed over once, when its worker has already rendered this chunk; its
        // channels then leave the export engine's own set.
        if (share.taken_over || share.rendered <= chunk) continue;
        share.taken_over = true;
        handed = true;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
            if (share.channels[c]) own[c] = false;
    }
    // render_channels runs only on a change, since it reallocates voice memory and redoes the
    // side-chain keys.
    if (handed) renderer.render_channels(own);
    // Shares still with the export engine need no wait; shares already handed over must have this
    // chunk in their rings before it plays.
    chunk_done_.wait(lock, [&] {
        if (failure_) return true;
        return std::all_of(shares_.begin(), shares_.end(),
                           [&](const Share& share) { return !share.taken_over || share.rendered > chunk; });
    });
    if (failure_) std::rethrow_exception(failure_);
    return blocks;
}

float* ChannelRenderCrew::ring_frames(std::size_t c, std::uint64_t chunk, std::size_t side) const {
    // Slot (chunk % CREW_RING_CHUNKS) * 2 + side: chunk 10, side 1 gives slot 5. A worker stays
    // below current_ + CREW_RING_CHUNKS, so it never writes the slot of the chunk being played.
    return rings_[c].get() + (std::size_t(chunk % CREW_RING_CHUNKS) * 2 + side) * chunk_frames_;
}

void ChannelRenderCrew::feed_renderer(OfflineRenderer& renderer, std::size_t offset) const {
    SynthEngine& engine = *renderer.engine;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        if (engine.split.rendered[c] || !rings_[c]) continue;
        engine.split.input_l[c] = ring_frames(c, current_, 0) + offset;
        engine.split.input_r[c] = ring_frames(c, current_, 1) + offset;
    }
}

std::size_t ChannelRenderCrew::shares_taken_over() const {
    return std::size_t(
        std::count_if(shares_.begin(), shares_.end(), [](const Share& share) { return share.taken_over; }));
}

void* ChannelRenderCrew::run_worker(void* argument) {
    const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    name_current_thread(start->name);
    start->crew->work(*start->share);
    return nullptr;
}

void ChannelRenderCrew::work(Share& share) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A worker runs on as far as its ring reaches, short of the chunk
        // being played.
        work_ready_.wait(lock, [&] {
            // A worker needs its next chunk planned and the ring slot for that chunk clear of the
            // chunk being played.
            return quitting_ || failure_ ||
                   (share.rendered < planned_ && share.rendered < current_ + CREW_RING_CHUNKS);
        });
        if (quitting_ || failure_) return;
        const std::uint64_t chunk = share.rendered;
        lock.unlock();
        std::exception_ptr failure;
        try {
            if (!share.renderer)
                share.renderer = std::make_unique<OfflineRenderer>(seed_, share.channels, false);
            render_chunk(share, chunk);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) failure_ = failure;
        // rendered moves only on success. After a failure, failure_ stops every worker at its next
        // check, and next_chunk rethrows it.
        if (!failure) share.rendered = chunk + 1;
        chunk_done_.notify_one();
    }
}

void ChannelRenderCrew::render_chunk(Share& share, std::uint64_t chunk) {
    SynthEngine& engine = *share.renderer->engine;
    std::array<std::array<float*, 2>, ENGINE_CHANNELS> pointers{};
    std::array<AudioBus, ENGINE_CHANNELS> outputs{};
    std::size_t offset = 0;
    // A planned chunk's blocks stay as they are.
    for (const CrewBlock& block : chunk_blocks(chunk)) {
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            // Outputs are set only for the channels this share's engine renders, each at the
            // running offset into the chunk's ring slot.
            if (!engine.split.rendered[c]) continue;
            pointers[c] = {ring_frames(c, chunk, 0) + offset, ring_frames(c, chunk, 1) + offset};
            outputs[c] = AudioBus{pointers[c], block.frames};
        }
        const std::span<float> mix = std::span(share.unused_mix).first(block.frames);
        engine.process_offline(mix, mix, block.tempo, outputs);
        offset += block.frames;
    }
}

}  // namespace varek
