// Loop-boundary auto-randomization of the playing pattern's steps, lanes
// and slices. Audio thread only.

#include "engine/synth/synth_engine.h"

namespace varek {

// Runs once per played tick, after the tick's counters have moved on (and
// at once when the chain switched patterns). Nothing is randomized yet: the
// patterns play as the editor published them.
void SynthEngine::auto_randomize() {}

}  // namespace varek
