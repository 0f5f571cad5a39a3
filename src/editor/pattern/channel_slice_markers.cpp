/*
 * Reads one channel's slice markers out of the locked store, where channel c owns slots 2c and 2c
 * + 1; for channel 3 those are slots 6 and 7.
 */
#include "editor/pattern/channel_slice_markers.h"

#include <algorithm>

namespace varek {
namespace {

const std::vector<float>* slot_markers(const SliceMarkers& markers, std::size_t slot) {
    return slot < markers.slots.size() ? &markers.slots[slot] : nullptr;
}

std::size_t slot_count(const SliceMarkers& markers, std::size_t slot) {
    const std::vector<float>* list = slot_markers(markers, slot);
    return list != nullptr ? list->size() : 0;
}

}  // namespace

void read_channel_slice_markers(Guarded<SliceMarkers>& store, std::size_t channel,
                                std::vector<float>& markers) {
    // Cleared before locking, so an abandoned lock or two empty slots leave no markers.
    markers.clear();
    auto lock = store.lock();
    if (lock.abandoned()) return;
    for (std::size_t slot : {2 * channel, 2 * channel + 1}) {
        const std::vector<float>* list = slot_markers(*lock, slot);
        if (list != nullptr && !list->empty()) {
            markers.assign(list->begin(), list->end());
            return;
        }
    }
}

std::optional<std::size_t> channel_slice_marker_count(Guarded<SliceMarkers>& store, std::size_t channel) {
    auto lock = store.lock();
    if (lock.abandoned()) return std::nullopt;
    // A slot past the store's end counts 0, so a channel beyond the store gives 0 rather than
    // none.
    return std::max(slot_count(*lock, 2 * channel), slot_count(*lock, 2 * channel + 1));
}

}  // namespace varek
