#include "models/pattern_set_handover.h"

namespace varek {

PatternSetHandover::~PatternSetHandover() {
    delete offered_.load(std::memory_order_acquire);
    delete spent_.load(std::memory_order_acquire);
}

void PatternSetHandover::put(std::unique_ptr<PatternSet>& copy, std::unique_ptr<PatternSet>& spent) {
    spent.reset(spent_.exchange(nullptr, std::memory_order_acq_rel));
    copy.reset(offered_.exchange(copy.release(), std::memory_order_acq_rel));
}

void PatternSetHandover::withdraw() {
    std::unique_ptr<PatternSet> none, spent;
    put(none, spent);
}

PatternSet* PatternSetHandover::take() {
    // Only the audio thread fills the spent slot: while it is full there is
    // nowhere to hand the displaced set back to.
    if (spent_.load(std::memory_order_acquire) != nullptr) return nullptr;
    return offered_.exchange(nullptr, std::memory_order_acq_rel);
}

void PatternSetHandover::give_back(PatternSet* set, bool used) {
    if (set == nullptr) return;
    PatternSet* none = nullptr;
    if (!used && offered_.compare_exchange_strong(none, set, std::memory_order_acq_rel)) return;
    spent_.store(set, std::memory_order_release);
}

}  // namespace varek
