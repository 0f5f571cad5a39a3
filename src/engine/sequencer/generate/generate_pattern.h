#pragma once

#include "engine/sequencer/sequencer_random.h"
#include "models/channel_pattern.h"
#include "params/channel_enums.h"

namespace varek {

// GUI thread, under the pattern set's lock ("GEN"). Replaces the channel's
// steps with a typical pattern for its archetype: every held step is reset,
// then one of the archetype's hand-made variants is written, now and then
// varied (rotated right by 1..3 steps, or one trigger toggled), humanized with
// ghost notes (all but kicks and cymbals) and topped up to a minimum number of
// hits (4 for a kick, 2 for a snare, 8 for a hi-hat, 1 for the others). A
// loop of length 0 is only reset.
void generate_pattern(ChannelPattern& pattern, Archetype archetype,
                      SequencerRandom& random = thread_sequencer_random());

}  // namespace varek
