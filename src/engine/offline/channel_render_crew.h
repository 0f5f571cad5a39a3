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
// good and plays its frames instead; from then on the worker runs ahead, into a ring of chunk buffers per
// channel, as far as the ring lets it. Since every engine runs the same sequencer on the same copy, and
// each voice renders exactly as it would alone, the file is the same bit for bit whatever the number of
// threads and whenever the workers take over.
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

// Chunks in each channel's ring: a worker renders up to this many minus one
// ahead of the chunk the export thread plays. A drum channel's cost comes in
// bursts (a hit and its tail), so shares that cost alike over the song still
// differ from chunk to chunk; with room to run ahead, the threads wait for
// one another only where a share is dearer over many chunks. Two chunks
// would tie every thread to the dearest share of every chunk.
inline constexpr std::size_t CREW_RING_CHUNKS = 8;

// What the export thread does besides its share, in channel_render_cost's
// units: it builds a renderer of every channel and renders them all until
// the workers take over, then mixes, runs the master section and writes
// the file. Measured on default kits, on two threads.
inline constexpr double CREW_MIX_COST = 1.5;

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
    // tempo planned for them; the chunks the workers may render ahead are
    // planned now, at the tempo of now. Hands the shares whose workers have the chunk ready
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

    // Channel c's left (side 0) or right (side 1) frames of chunk `chunk`;
    // channels of the export's own share have no ring.
    float* ring_frames(std::size_t c, std::uint64_t chunk, std::size_t side) const;

    const OfflineRendererSeed seed_;
    // The shares after the renderer's own.
    std::vector<Share> shares_;
    // By channel: CREW_RING_CHUNKS chunks, each its left frames, then its
    // right. Written by a worker before the export thread reads them, so
    // never cleared: a page is touched only once a chunk lands on it.
    std::array<std::unique_ptr<float[]>, ENGINE_CHANNELS> rings_;
    std::size_t chunk_frames_;

    // Every block of the export, planned as far ahead as the rings reach.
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
