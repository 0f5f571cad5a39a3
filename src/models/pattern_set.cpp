#include "models/pattern_set.h"

#include <utility>

#include "models/pattern_copy.h"

namespace varek {

PatternSetHandles default_pattern_set() {
    return {std::make_shared<Guarded<PatternSet>>(PatternSet{}), std::make_shared<std::atomic<bool>>(true)};
}

std::pair<PatternBufferInput, PatternBufferOutput> make_pattern_buffer() {
    auto [input, output] = PatternBuffer::make(PatternSet{});
    return {std::make_shared<Guarded<PatternBuffer::Input>>(std::move(input)), std::move(output)};
}

void swap_patterns(std::array<Pattern, PATTERN_COUNT>& a, std::array<Pattern, PATTERN_COUNT>& b) {
    for (std::size_t p = 0; p < PATTERN_COUNT; ++p)
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) std::swap(a[p].channels[c], b[p].channels[c]);
}

void publish_patterns(const PatternBufferInput& input, const PatternSet& patterns) {
    auto lock = input->lock();
    if (lock.abandoned()) return;
    // Into the back slot reusing its storage: in the steady case (the
    // editor republishing every frame) no lane is allocated or freed. Lanes
    // dropped since are parked first, so a lane that moved to another
    // channel takes a parked node.
    PatternSet& slot = lock->input_buffer();
    LaneSpares spares;
    for (std::size_t p = 0; p < PATTERN_COUNT; ++p)
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c)
            park_dropped_lanes(slot.patterns[p].channels[c], patterns.patterns[p].channels[c], spares);
    for (std::size_t p = 0; p < PATTERN_COUNT; ++p)
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c)
            copy_channel_pattern(slot.patterns[p].channels[c], patterns.patterns[p].channels[c], spares);
    lock->publish();
}

}  // namespace varek
