#pragma once

#include "engine/sequencer/sequencer_random.h"
#include "models/channel_pattern.h"

namespace varek {

// Which step properties randomize_steps draws anew, in the order it draws them.
struct StepRandomizeSwitches {
    bool volume = false;
    bool pan = false;
    bool pitch = false;
    bool probability = false;
    bool gate = false;
    bool accent = false;
    bool reverse = false;
    bool ratchet = false;
    bool micro = false;
    bool mutation = false;
    bool slice = false;
    bool morph = false;
};

// GUI thread, under the pattern set's lock ("Randomize", which passes 0.5 and
// the selected lane's switch). Each triggered step of the loop, with chance
// `probability`, gets every switched-on property drawn anew: volume 0.2..1,
// pan -1..1, pitch a whole semitone -12..12, probability 0.2..1, gate
// 10..90 %, accent with chance 0.3, reverse with chance 0.2, ratchets 1..4,
// micro offset 0..50 %, mutation 0..1, a slice of the channel's sample (only
// when it has slices) and morph 0..1. Untriggered steps never change.
void randomize_steps(ChannelPattern& pattern, float probability, const StepRandomizeSwitches& switches,
                     SequencerRandom& random = thread_sequencer_random());

}  // namespace varek
