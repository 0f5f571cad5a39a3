/*
 * Tests that a new MidiCcLearn has an empty map, no learn target, nothing learned and 35 empty
 * value slots. It also tests that its members are shared handles: a copy sees every write made
 * through another copy, while a second new_midi_cc_learn gets cells of its own.
 */
#include "plugin/midi_cc_learn.h"

#include <gtest/gtest.h>

#include <bit>

namespace varek {
namespace {

TEST(MidiCcLearn, StartsWithNothingMappedLearnedOrReceived) {
    const MidiCcLearn learn = new_midi_cc_learn();

    EXPECT_EQ(*learn.cc_map->lock(), CcMap{});
    EXPECT_EQ(learn.learn_target->load(), 0);
    EXPECT_FALSE(learn.learned->load());
    EXPECT_EQ(learn.last_learned_cc->load(), 0);
    ASSERT_EQ(learn.cc_values->size(), 35u);
    for (const auto& slot : *learn.cc_values) EXPECT_EQ(slot.load(), 0xFFFFFFFFu);
}

TEST(MidiCcLearn, CopiesShareEveryCellAndTwoInstancesShareNone) {
    const MidiCcLearn plugin = new_midi_cc_learn();
    // A plain copy shares the cells; it does not duplicate them.
    const MidiCcLearn editor = plugin;  // what the editor and a device keep
    const MidiCcLearn other_instance = new_midi_cc_learn();

    (*editor.cc_map->lock())[7] = 2;
    editor.learn_target->store(5);
    editor.learned->store(true);
    editor.last_learned_cc->store(7);
    (*editor.cc_values)[1].store(std::bit_cast<std::uint32_t>(1.f));

    EXPECT_EQ((*plugin.cc_map->lock())[7], 2);
    EXPECT_EQ(plugin.learn_target->load(), 5);
    EXPECT_TRUE(plugin.learned->load());
    EXPECT_EQ(plugin.last_learned_cc->load(), 7);
    // Controller values are stored as float bits in 32-bit atomics and read back with bit_cast.
    EXPECT_EQ(std::bit_cast<float>((*plugin.cc_values)[1].load()), 1.f);

    // The separate instance sees none of the writes above.
    EXPECT_EQ((*other_instance.cc_map->lock())[7], 0);
    EXPECT_EQ((*other_instance.cc_values)[1].load(), NO_CC_VALUE);
}

}  // namespace
}  // namespace varek
