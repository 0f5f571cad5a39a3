#pragma once

#include <cstdint>

#include "engine/sequencer/sequencer_random.h"
#include "models/channel_pattern.h"

namespace varek {

// GUI thread, under the pattern set's lock. Makes sure the loop has at least
// `minimum` hits. An empty loop gets a hit on every 4th step (the first one
// accented). A loop with too few hits first gets the missing ones on free
// steps 0, 4, 8 ..., then on free steps drawn at random (at most 50 draws, so
// a nearly full loop cannot keep it busy). Added hits are fresh default steps.
void ensure_min_hits(ChannelPattern& pattern, std::uint64_t minimum,
                     SequencerRandom& random = thread_sequencer_random());

}  // namespace varek
