#include "models/pattern_set.h"

namespace varek {

PatternSetHandles default_pattern_set() {
    return {std::make_shared<Guarded<PatternSet>>(PatternSet{}), std::make_shared<std::atomic<bool>>(true)};
}

std::pair<PatternBufferInput, PatternBufferOutput> make_pattern_buffer() {
    auto [input, output] = PatternBuffer::make(PatternSet{});
    return {std::make_shared<Guarded<PatternBuffer::Input>>(std::move(input)), std::move(output)};
}

void publish_patterns(const PatternBufferInput& input, const PatternSet& patterns) {
    auto lock = input->lock();
    if (lock.abandoned()) return;
    // A plain deep copy into the back slot, reusing its storage.
    lock->input_buffer() = patterns;
    lock->publish();
}

}  // namespace varek
