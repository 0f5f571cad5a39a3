#pragma once
// The slice markers of a channel's two sample slots (slot 2 x channel + noise
// layer), as the pattern editor's slice lane reads them. The store's lock is
// held only while the numbers are copied or counted; a lock whose holder
// failed counts as no markers.
//
// Threads: GUI thread.

#include <cstddef>
#include <optional>
#include <vector>

#include "project/project_stores.h"

namespace varek {

// The markers of the channel's first slot that holds any (the first noise
// layer's before the second's), copied into `markers` (its storage reused);
// empty when neither holds one. A slot beyond the store counts as empty.
void read_channel_slice_markers(Guarded<SliceMarkers>& store, std::size_t channel,
                                std::vector<float>& markers);

// The larger marker count of the channel's two slots; none when the lock was
// abandoned.
std::optional<std::size_t> channel_slice_marker_count(Guarded<SliceMarkers>& store, std::size_t channel);

}  // namespace varek
