#pragma once
// An export's channels rendered on several threads. The channels are split
// into shares of whole side-chain groups, one per thread, by a guess at
// what each costs (channel_groups.h). The export's own renderer starts out
// rendering every channel, as it would alone, so the export never waits
// for a worker to set up. Every other share has a worker thread that builds
// a renderer of its own from the export's seed (once, for the whole export,
// while the export thread builds its own) and renders the share's voices
// chunk by chunk from the song's start, behind the export thread at first. Once a worker has a chunk ready
// before the export thread comes to it, the export's renderer leaves that share's channels to the worker for
// good and plays its frames instead; from then on the worker keeps a chunk ahead. Two sets of buffers per
// channel take turns: one filled, the other played. Since every engine runs the same sequencer on the same
// copy, and each voice renders exactly as it would alone, the file is the same bit for bit whatever the
// number of threads and whenever the workers take over.
//
// The workers live as long as the crew: started by the constructor, joined
// by the destructor, idle on a condition variable while they may not go on.
// Nothing is allocated per chunk.

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/offline/offline_renderer.h"

namespace varek {

// Worker threads are named this, then their number (1, 2, ...).
inline constexpr const char* EXPORT_WORKER_THREAD_NAME = "varek-export-";
// A worker builds its share's engine and renders its voices: the test of
// a stopped export passes under ThreadSanitizer with 1 MiB, so 8 leave room.
inline constexpr std::size_t EXPORT_WORKER_STACK_BYTES = 8u << 20;

// Blocks per chunk.
inline constexpr std::size_t CREW_CHUNK_BLOCKS = 16;

// What mixing, the master section and writing the file add to the export
// thread's share, in channel_render_cost's units.
inline constexpr double CREW_MIX_COST = 0.25;

// One block of a chunk: its frames and the tempo it plays at.
struct CrewBlock {
    std::size_t frames = 0;
    float tempo = 120.f;
};

class ChannelRenderCrew {
public:
    // Export thread. `seed`: what the export's renderer is built from, its
    // tick limit set (the renderer, rendering every channel, plays the
    // blocks next_chunk hands out); the export lasts `frames` frames in
    // blocks of `block_frames`. Splits the channels into up to `threads`
    // shares and starts a worker for every share but the first (as many as
    // the system lets it start; the export's renderer keeps the shares of
    // the others). A share is handed over as soon as its worker is ready,
    // and at chunk `hand_over_by` at the latest: there the export thread
    // waits for the workers still behind.
    ChannelRenderCrew(const OfflineRendererSeed& seed, std::size_t threads, std::uint64_t frames,
                      std::size_t block_frames, std::uint64_t hand_over_by = UINT64_MAX);

    ChannelRenderCrew(const ChannelRenderCrew&) = delete;
    ChannelRenderCrew& operator=(const ChannelRenderCrew&) = delete;

    // Export thread. Ends the workers and joins them.
    ~ChannelRenderCrew();

    // Export thread, after the blocks of the chunk before (if any) have
    // played: the next chunk's blocks (none after the last), with the
    // tempo planned for them; the chunk after it is planned now, at the
    // tempo of now. Hands the shares whose workers have the chunk ready
    // over to them, and waits for the workers that took over before. Throws
    // what a worker's build or render threw.
    std::span<const CrewBlock> next_chunk(OfflineRenderer& renderer);

    // Export thread, before each block of the chunk: points the renderer's
    // engine at the workers' frames of the chunk from its frame `offset` on.
    void feed_renderer(OfflineRenderer& renderer, std::size_t offset) const;

    // Export thread. Shares (the renderer's own included) and workers.
    std::size_t share_count() const { return shares_.size() + 1; }
    std::size_t worker_count() const { return workers_.size(); }
    // Export thread. Workers that have taken their shares over.
    std::size_t shares_taken_over() const;

private:
    struct Share {
        RenderedChannels channels{};
        std::unique_ptr<OfflineRenderer> renderer;
        // The main bus process_offline asks for; a share's engine never writes it.
        std::vector<float> unused_mix;
        bool has_worker = false;  // set before the worker starts
        // Guarded by mutex_: chunks rendered, and whether the export's
        // renderer has left the share to its worker.
        std::uint64_t rendered = 0;
        bool taken_over = false;
    };

    struct WorkerStart;
    static void* run_worker(void* start);
    void work(Share& share);
    void stop_workers();
    void render_chunk(Share& share, std::uint64_t chunk);
    // With mutex_ held: the chunks planned so far cover chunk `chunk`.
    void plan_through(std::uint64_t chunk);
    std::span<const CrewBlock> chunk_blocks(std::uint64_t chunk) const;

    using ChannelBuffers = std::array<std::vector<float>, ENGINE_CHANNELS>;

    const OfflineRendererSeed seed_;
    // The shares after the renderer's own.
    std::vector<Share> shares_;
    // Indexed by buffer set (the chunk's number modulo 2), then channel.
    std::array<ChannelBuffers, 2> channel_l_;
    std::array<ChannelBuffers, 2> channel_r_;

    // Every block of the export, planned a chunk ahead of the export thread.
    std::vector<CrewBlock> blocks_;
    std::size_t block_frames_;
    std::uint64_t frames_;
    std::uint64_t hand_over_by_;

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable chunk_done_;
    // Guarded by mutex_.
    std::uint64_t planned_ = 0;  // chunks whose blocks are planned
    std::uint64_t current_ = 0;  // the chunk the export thread plays (or will play next)
    bool started_ = false;       // next_chunk has handed out chunk 0
    bool quitting_ = false;
    std::exception_ptr failure_;  // the first a worker's build or render threw

    std::vector<pthread_t> workers_;
};

}  // namespace varek
