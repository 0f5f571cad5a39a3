#include "plugin/voice_memory_worker.h"

#include <algorithm>

#include "util/thread_name.h"

namespace varek {
namespace {

// Packs exist at once at most: one per memory kind and voice at the current
// rate, and as many again from before a restart.
constexpr std::size_t READY_CAPACITY = 2 * ENGINE_CHANNELS * 16;

}  // namespace

VoiceMemoryWorker::VoiceMemoryWorker() : ready_(READY_CAPACITY) {
    thread_ = std::thread([this] {
        name_current_thread("varek-memory");
        run();
    });
}

VoiceMemoryWorker::~VoiceMemoryWorker() {
    stopping_.store(true, std::memory_order_relaxed);
    wake_.notify();
    thread_.join();
    // packs_ owns every pack, queued or not.
}

void VoiceMemoryWorker::want(std::size_t channel, VoiceMemorySet memory) {
    if (channel >= ENGINE_CHANNELS) return;
    std::atomic<VoiceMemorySet>& wanted = wanted_[channel];
    const auto fresh = VoiceMemorySet(memory & ~wanted.load(std::memory_order_relaxed));
    if (fresh == NO_VOICE_MEMORY) return;
    wanted.fetch_or(fresh, std::memory_order_release);
    wake_.notify();
}

VoiceMemoryDelivery* VoiceMemoryWorker::take_ready() {
    // The count orders the pack's contents before this thread's reads in
    // the language's terms, whatever the queue's fences do.
    if (ready_count_.load(std::memory_order_acquire) == taken_count_) return nullptr;
    VoiceMemoryDelivery* delivery = nullptr;
    if (!ready_.try_dequeue(delivery)) return nullptr;
    ++taken_count_;
    return delivery;
}

void VoiceMemoryWorker::give_back(VoiceMemoryDelivery* delivery) {
    if (delivery == nullptr) return;
    delivery->given_back.store(true, std::memory_order_release);
    given_back_count_.fetch_add(1, std::memory_order_release);
    wake_.notify();
}

void VoiceMemoryWorker::restart(float sample_rate, const VoiceMemorySets& held) {
    {
        std::lock_guard lock(mutex_);
        sample_rate_ = sample_rate;
        ++generation_;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            provided_[c].store(held[c], std::memory_order_relaxed);
            wanted_[c].fetch_or(held[c], std::memory_order_relaxed);
        }
    }
    // Built for the voices as they were.
    while (VoiceMemoryDelivery* stale = take_ready()) give_back(stale);
    wake_.notify();
}

bool VoiceMemoryWorker::has_work() const {
    if (stopping_.load(std::memory_order_relaxed)) return true;
    if (given_back_count_.load(std::memory_order_acquire) != released_count_.load(std::memory_order_relaxed))
        return true;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        if ((wanted_[c].load(std::memory_order_acquire) & ~provided_[c].load(std::memory_order_relaxed)) != 0)
            return true;
    return false;
}

bool VoiceMemoryWorker::idle() const {
    return !has_work();
}

void VoiceMemoryWorker::run() {
    while (!stopping_.load(std::memory_order_relaxed)) {
        release_given_back();
        build_wanted();
        wake_.wait([this] { return has_work(); });
    }
}

void VoiceMemoryWorker::release_given_back() {
    const std::size_t before = packs_.size();
    std::erase_if(packs_, [](const std::unique_ptr<VoiceMemoryDelivery>& delivery) {
        return delivery->given_back.load(std::memory_order_acquire);
    });
    released_count_.fetch_add(before - packs_.size(), std::memory_order_relaxed);
}

void VoiceMemoryWorker::build_wanted() {
    float rate = 0.f;
    std::uint64_t generation = 0;
    VoiceMemorySets missing{};
    {
        std::lock_guard lock(mutex_);
        if (sample_rate_ <= 0.f) return;
        rate = sample_rate_;
        generation = generation_;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
            missing[c] = VoiceMemorySet(wanted_[c].load(std::memory_order_acquire) &
                                        ~provided_[c].load(std::memory_order_relaxed));
    }
    std::vector<std::unique_ptr<VoiceMemoryDelivery>> built;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        if (missing[c] != NO_VOICE_MEMORY)
            built.push_back(std::make_unique<VoiceMemoryDelivery>(c, rate, missing[c]));
    std::lock_guard lock(mutex_);
    // A restart meanwhile: the voices run at another rate now, and what they
    // still want is built again for it.
    if (generation != generation_) return;
    for (auto& delivery : built) {
        VoiceMemoryDelivery* sent = delivery.get();
        // Provided only now, so that the worker counts as busy until its
        // packs are on their way.
        provided_[sent->channel].fetch_or(sent->pack.memory, std::memory_order_relaxed);
        packs_.push_back(std::move(delivery));
        // Never full (READY_CAPACITY); if it were, the pack would go unused.
        if (ready_.try_enqueue(sent))
            ready_count_.fetch_add(1, std::memory_order_release);
        else
            give_back(sent);
    }
}

}  // namespace varek
