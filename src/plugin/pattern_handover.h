#pragma once
// The audio thread's side of the pattern hand-over: while the tree's pattern
// set is marked changed (a new instance, a restored host state), each block
// tries to copy it into the pattern triple buffer for the engine. Both locks
// are only tried; when either is busy the set stays marked and the next
// block tries again.

#include "models/pattern_set.h"
#include "params/plugin_params.h"

namespace varek {

// Audio thread: never waits. Copying the 13 patterns allocates (their lanes
// and slice lists), which the hand-over is allowed to do. True when the set
// was published; then `engine_takes_whole_set` is raised and the mark cleared.
bool hand_over_patterns(const PluginParams& params, const PatternBufferInput& input,
                        bool& engine_takes_whole_set);

}  // namespace varek
