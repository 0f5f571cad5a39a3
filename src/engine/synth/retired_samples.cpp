#include "engine/synth/retired_samples.h"

#include <utility>

namespace varek {

RetiredSamples::RetiredSamples(std::size_t capacity) : capacity_(capacity), queue_(capacity) {}

RetiredSamples::~RetiredSamples() {
    collect();
}

bool RetiredSamples::retire(std::shared_ptr<const SampleData>& data) {
    if (!data) return true;
    if (!has_room() || !queue_.try_enqueue(std::move(data))) return false;
    data.reset();
    queued_.fetch_add(1, std::memory_order_release);
    return true;
}

std::size_t RetiredSamples::collect() {
    std::lock_guard lock(collecting_);
    // Taking only as many as the count says (read with acquire, written with
    // release after each enqueue) orders every handle's hand-over by the
    // count itself, not only by the queue's own fences.
    const std::size_t queued = queued_.load(std::memory_order_acquire);
    std::size_t released = 0;
    std::shared_ptr<const SampleData> data;
    while (released < queued && queue_.try_dequeue(data)) {
        data.reset();
        queued_.fetch_sub(1, std::memory_order_release);
        ++released;
    }
    return released;
}

}  // namespace varek
