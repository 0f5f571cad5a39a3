// The pattern slots: selecting, queueing and chaining patterns.

#include "editor/pattern/pattern_slot_edits.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

// The slot numbers used throughout. pattern_chain_letters writes 0, 1 and 2 as A, B and C, as the
// "ABBA" check at the end shows.
constexpr std::uint64_t A = 0, B = 1, C = 2;

// The third argument is true when playback is stopped. Only then does the outcome name a slot to
// play as well as to select and queue.
TEST(PatternSlots, APlainClickWhileStoppedSelectsPlaysAndQueues) {
    PatternChain chain;
    const SlotClickOutcome stopped = click_pattern_slot(SlotClick::Select, C, true, &chain);
    EXPECT_EQ(stopped.current, C);
    EXPECT_EQ(stopped.playing, C);
    EXPECT_EQ(stopped.queued, C);
    EXPECT_EQ(stopped.fill, false);

    const SlotClickOutcome running = click_pattern_slot(SlotClick::Select, C, false, &chain);
    EXPECT_EQ(running.current, C);
    EXPECT_FALSE(running.playing.has_value());
    EXPECT_EQ(running.queued, C);
}

TEST(PatternSlots, RightClicksToggleAndShiftClicksAppend) {
    PatternChain chain;
    // Toggle adds A, then adds B, then removes A again, leaving the chain as B alone.
    for (std::uint64_t slot : {A, B, A}) click_pattern_slot(SlotClick::Toggle, slot, true, &chain);
    EXPECT_EQ(pattern_chain_letters(chain), "B");
    // Append does not toggle: a second B is added after the first, and the song is marked changed.
    const SlotClickOutcome append = click_pattern_slot(SlotClick::Append, B, true, &chain);
    EXPECT_EQ(pattern_chain_letters(chain), "BB");
    EXPECT_TRUE(append.song_dirty);
    EXPECT_EQ(append.playing, B);
    EXPECT_EQ(append.queued, B);
}

TEST(PatternSlots, APlainClickOutsideTheChainClearsItAndInsideOnlyEdits) {
    PatternChain chain{A, B};
    // B is already in the chain A,B, so the click only selects it: nothing is queued and the chain
    // is untouched.
    const SlotClickOutcome inside = click_pattern_slot(SlotClick::Select, B, false, &chain);
    EXPECT_EQ(pattern_chain_letters(chain), "AB");
    EXPECT_EQ(inside.current, B);
    EXPECT_FALSE(inside.queued.has_value());
    EXPECT_FALSE(inside.song_dirty);

    // C is outside the chain, so the chain is emptied, the song marked changed and C queued.
    const SlotClickOutcome outside = click_pattern_slot(SlotClick::Select, C, false, &chain);
    EXPECT_TRUE(chain.empty());
    EXPECT_TRUE(outside.song_dirty);
    EXPECT_EQ(outside.queued, C);

    // A chain whose lock was abandoned stays as it is and only marks the song.
    const SlotClickOutcome lost = click_pattern_slot(SlotClick::Toggle, A, true, nullptr);
    // Even with the stopped flag set, a null chain yields no slot to play.
    EXPECT_TRUE(lost.song_dirty);
    EXPECT_FALSE(lost.playing.has_value());
    // One letter per slot, with repeats kept in order.
    EXPECT_EQ(pattern_chain_letters({0, 1, 1, 0}), "ABBA");
}

}  // namespace
}  // namespace varek
