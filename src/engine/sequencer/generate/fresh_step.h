#pragma once
// The two ways the generators write a hit into a step.

#include <cstddef>

#include "models/channel_pattern.h"

namespace varek {

// GUI thread. The step at `index` becomes a default step with its trigger on;
// an index beyond the held steps is skipped. Returns the step, or nullptr when
// skipped, so callers can add accents or volumes.
inline Step* make_fresh_step(ChannelPattern& pattern, std::size_t index) {
    if (index >= pattern.steps.size()) return nullptr;
    Step& step = pattern.steps[index];
    step = Step{};
    step.trigger = true;
    return &step;
}

// GUI thread. The step at `index` keeps what it holds and gets its trigger on;
// an index beyond the held steps is skipped.
inline Step* set_step(ChannelPattern& pattern, std::size_t index) {
    if (index >= pattern.steps.size()) return nullptr;
    Step& step = pattern.steps[index];
    step.trigger = true;
    return &step;
}

}  // namespace varek
