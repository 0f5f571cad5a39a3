#pragma once
// An export's channels rendered on several threads. The export's own
// renderer (built with no channel rendered) keeps the sequencer and the
// mix; the crew builds one more renderer per side-chain group
// (channel_groups.h), each a copy of the first that renders its group's
// voices only. A chunk of blocks at a time, the export thread hands the
// groups out under one mutex and the workers render them, while the export
// thread mixes the chunk before with its own renderer; then it takes the
// groups no worker has taken yet and waits on a condition variable until
// the last one is done. Two sets of channel buffers take turns: one filled,
// the other mixed. Since every engine runs the same sequencer on the same
// copy, and each voice renders exactly as it would alone, the file is the
// same bit for bit whatever the number of threads and whoever renders which
// group.
//
// The workers live as long as the crew: started by the constructor, joined
// by the destructor, idle on the condition variable between chunks.

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/offline/offline_renderer.h"

namespace varek {

// Worker threads are named this, then their number (1, 2, ...).
inline constexpr const char* EXPORT_WORKER_THREAD_NAME = "varek-export-";
// A worker builds its groups' engines and renders their voices: the test of
// a stopped export passes under ThreadSanitizer with 1 MiB, so 8 leave room.
inline constexpr std::size_t EXPORT_WORKER_STACK_BYTES = 8u << 20;

// The most blocks a chunk holds.
inline constexpr std::size_t CREW_CHUNK_BLOCKS = 16;

// One block of a chunk: its frames and the tempo it plays at.
struct CrewBlock {
    std::size_t frames = 0;
    float tempo = 120.f;
};

class ChannelRenderCrew {
public:
    // Export thread. `mixer`: the export's renderer, built with no channel
    // rendered and its tick limit set, nothing rendered yet. Builds a
    // renderer per side-chain group and starts up to `threads` - 1 workers
    // (never more than the groups need; a thread the system refuses is
    // done without), which build the group renderers side by side. Chunks
    // hold at most `chunk_frames` frames. Throws what a build threw.
    ChannelRenderCrew(const OfflineRenderer& mixer, std::size_t threads, std::size_t chunk_frames);

    ChannelRenderCrew(const ChannelRenderCrew&) = delete;
    ChannelRenderCrew& operator=(const ChannelRenderCrew&) = delete;

    // Export thread. Ends the workers and joins them.
    ~ChannelRenderCrew();

    // Export thread. Hands out a chunk of `blocks` (at most
    // CREW_CHUNK_BLOCKS, their frames adding up to at most chunk_frames) to
    // the workers and returns at once. Every start is followed by a finish
    // before the next.
    void start(std::span<const CrewBlock> blocks);
    // Export thread. Renders the groups of the started chunk that no worker
    // has taken, then waits until all are done. Then channel_l(c) and
    // channel_r(c) hold channel c's frames of that chunk, block after block,
    // until the finish after next. Throws what a group's build or render threw.
    void finish();

    // Export thread, between a finish and the next.
    const float* channel_l(std::size_t channel) const { return channel_l_[ready_set_][channel].data(); }
    const float* channel_r(std::size_t channel) const { return channel_r_[ready_set_][channel].data(); }
    std::size_t group_count() const { return groups_.size(); }
    std::size_t worker_count() const { return workers_.size(); }

private:
    struct Group {
        RenderedChannels channels{};
        // Built by whichever thread takes the group first (the constructor
        // hands every group out once to build it).
        std::unique_ptr<OfflineRenderer> renderer;
        // The main bus process_offline asks for; a group engine never writes it.
        std::vector<float> unused_mix;
    };

    struct WorkerStart;
    static void* run_worker(void* start);
    void work();
    void stop_workers();
    // With mutex_ held: takes groups of the current chunk until none is left.
    void take_groups(std::unique_lock<std::mutex>& lock);
    void render_group(Group& group, std::size_t set);

    using ChannelBuffers = std::array<std::vector<float>, ENGINE_CHANNELS>;

    const OfflineRenderer& mixer_;
    std::vector<Group> groups_;
    // Indexed by buffer set (the chunk's number modulo 2), then channel.
    std::array<ChannelBuffers, 2> channel_l_;
    std::array<ChannelBuffers, 2> channel_r_;
    std::size_t ready_set_ = 0;  // the set of the chunk finished last

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable chunk_done_;
    // Guarded by mutex_.
    std::array<CrewBlock, CREW_CHUNK_BLOCKS> blocks_{};
    std::size_t block_count_ = 0;
    std::uint64_t chunk_number_ = 0;
    std::size_t next_group_ = 0;
    std::size_t groups_left_ = 0;
    bool quitting_ = false;
    std::exception_ptr failure_;  // the first a group's build or render threw

    std::vector<pthread_t> workers_;
};

}  // namespace varek
