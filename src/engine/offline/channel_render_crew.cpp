#include "engine/offline/channel_render_crew.h"

#include <algorithm>
#include <string>

#include "engine/offline/channel_groups.h"
#include "util/thread_name.h"

namespace varek {

struct ChannelRenderCrew::WorkerStart {
    ChannelRenderCrew* crew;
    std::string name;
};

ChannelRenderCrew::ChannelRenderCrew(const OfflineRenderer& mixer, std::size_t threads,
                                     std::size_t chunk_frames)
    : mixer_(mixer) {
    for (const RenderedChannels& rendered : side_chain_groups(mixer.engine->voices))
        groups_.push_back(Group{rendered, nullptr, std::vector<float>(chunk_frames, 0.f)});
    for (std::size_t set = 0; set < 2; ++set) {
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            channel_l_[set][c].assign(chunk_frames, 0.f);
            channel_r_[set][c].assign(chunk_frames, 0.f);
        }
    }

    const std::size_t wanted = std::min(threads, groups_.size());
    for (std::size_t k = 1; k < wanted; ++k) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) break;
        auto start =
            std::make_unique<WorkerStart>(WorkerStart{this, EXPORT_WORKER_THREAD_NAME + std::to_string(k)});
        pthread_t thread{};
        const bool started = pthread_attr_setstacksize(&attributes, EXPORT_WORKER_STACK_BYTES) == 0 &&
                             pthread_create(&thread, &attributes, run_worker, start.get()) == 0;
        pthread_attr_destroy(&attributes);
        if (!started) break;  // the threads there are render it all
        start.release();      // the thread owns it now
        workers_.push_back(thread);
    }
    try {
        start({});  // a chunk of no blocks: every group's renderer is built
        finish();
    } catch (...) {
        stop_workers();
        throw;
    }
}

ChannelRenderCrew::~ChannelRenderCrew() {
    stop_workers();
}

void ChannelRenderCrew::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    work_ready_.notify_all();
    for (pthread_t thread : workers_) pthread_join(thread, nullptr);
    workers_.clear();
}

void ChannelRenderCrew::start(std::span<const CrewBlock> blocks) {
    {
        std::lock_guard lock(mutex_);
        block_count_ = std::min(blocks.size(), blocks_.size());
        std::copy_n(blocks.begin(), block_count_, blocks_.begin());
        next_group_ = 0;
        groups_left_ = groups_.size();
        ++chunk_number_;
    }
    work_ready_.notify_all();
}

void ChannelRenderCrew::finish() {
    std::unique_lock lock(mutex_);
    take_groups(lock);
    chunk_done_.wait(lock, [this] { return groups_left_ == 0; });
    ready_set_ = chunk_number_ % 2;
    if (failure_) std::rethrow_exception(failure_);
}

void* ChannelRenderCrew::run_worker(void* argument) {
    const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    name_current_thread(start->name);
    start->crew->work();
    return nullptr;
}

void ChannelRenderCrew::work() {
    std::unique_lock lock(mutex_);
    std::uint64_t seen = 0;
    for (;;) {
        work_ready_.wait(lock, [&] { return quitting_ || chunk_number_ != seen; });
        if (quitting_) return;
        seen = chunk_number_;
        take_groups(lock);
    }
}

void ChannelRenderCrew::take_groups(std::unique_lock<std::mutex>& lock) {
    // A crew that is going takes no more groups.
    while (next_group_ < groups_.size() && !quitting_) {
        Group& group = groups_[next_group_++];
        const std::size_t set = chunk_number_ % 2;
        lock.unlock();
        std::exception_ptr failure;
        try {
            render_group(group, set);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) failure_ = failure;
        if (--groups_left_ == 0) chunk_done_.notify_one();
    }
}

void ChannelRenderCrew::render_group(Group& group, std::size_t set) {
    if (!group.renderer) group.renderer = std::make_unique<OfflineRenderer>(mixer_, group.channels);
    SynthEngine& engine = *group.renderer->engine;
    std::array<std::array<float*, 2>, ENGINE_CHANNELS> pointers{};
    std::array<AudioBus, ENGINE_CHANNELS> outputs{};
    std::size_t offset = 0;
    // The chunk's blocks only change while no group is out.
    for (const CrewBlock& block : std::span(blocks_).first(block_count_)) {
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            if (!engine.split.rendered[c]) continue;
            pointers[c] = {channel_l_[set][c].data() + offset, channel_r_[set][c].data() + offset};
            outputs[c] = AudioBus{pointers[c], block.frames};
        }
        const std::span<float> mix = std::span(group.unused_mix).first(block.frames);
        engine.process_offline(mix, mix, block.tempo, outputs);
        offset += block.frames;
    }
}

}  // namespace varek
