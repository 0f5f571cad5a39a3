#pragma once
// The hand-made starting patterns of each drum archetype, from which
// generate_pattern picks one.

#include <cstddef>

#include "engine/sequencer/sequencer_random.h"
#include "models/channel_pattern.h"
#include "params/channel_enums.h"

namespace varek {

// Any thread. The archetype itself, or Kick for a value outside the list.
inline Archetype listed_archetype(Archetype archetype) {
    return static_cast<std::size_t>(archetype) < ARCHETYPE_NAMES.size() ? archetype : Archetype::Kick;
}

// Any thread. How many variants the archetype has: 8 for Kick; 6 for Snare,
// Clap and HiHat; 4 for Tom, Percussion and Bass; 3 for Cymbal and FX. A value
// outside the archetype list counts as Kick (see listed_archetype).
std::size_t archetype_variant_count(Archetype archetype);

// GUI thread, under the pattern set's lock, on a pattern whose steps were just
// reset. Writes variant `variant` (taken modulo the count) of the archetype's
// list; hits go only below the loop length, except the tom fill, which writes
// steps 12..15 even where they lie beyond it so it plays once the loop is
// lengthened. Some variants draw from `random` (an optional hit, ratchet
// places, a rotation).
void write_archetype_variant(ChannelPattern& pattern, Archetype archetype, std::size_t variant,
                             SequencerRandom& random);

}  // namespace varek
