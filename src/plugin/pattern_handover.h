#pragma once
// The audio thread's side of the pattern hand-over: while the tree's pattern
// set is marked changed (a new instance, a restored host state), each block
// tries to put it into the pattern triple buffer for the engine. A restored
// set comes with a copy made off the audio thread, which moves in whole
// (PluginParams::pattern_copies); otherwise the set is copied here. Locks
// are only tried; when one is busy the set stays marked and the next block
// tries again.

#include "models/pattern_set.h"
#include "params/plugin_params.h"

namespace varek {

// Audio thread: never waits. A restore's copy moves in without allocating;
// copying the set here (a new instance's, or one marked without a copy)
// allocates for lanes and slice lists the buffer's slot lacks. True when the
// set was published; then `engine_takes_whole_set` is raised and the mark
// cleared.
bool hand_over_patterns(const PluginParams& params, const PatternBufferInput& input,
                        bool& engine_takes_whole_set);

}  // namespace varek
