/*
 * Builds a fresh set of learning cells, each allocated separately, so every copy of the returned
 * record shares the same cells.
 */
#include "plugin/midi_cc_learn.h"

namespace varek {

MidiCcLearn new_midi_cc_learn() {
    MidiCcLearn learn{
        .cc_map = std::make_shared<Guarded<CcMap>>(CcMap{}),
        .learn_target = std::make_shared<std::atomic<std::uint8_t>>(0),
        .learned = std::make_shared<std::atomic<bool>>(false),
        .last_learned_cc = std::make_shared<std::atomic<std::uint8_t>>(0),
        .cc_values = std::make_shared<CcValues>(),
    };
    // Marks every slot as having received nothing, so no target reads as having a controller value
    // yet.
    for (auto& slot : *learn.cc_values) slot.store(NO_CC_VALUE, std::memory_order_relaxed);
    return learn;
}

}  // namespace varek
