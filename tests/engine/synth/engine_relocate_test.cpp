// Following the host's position: a start or a jump puts the sequencer where
// playing from the song's start would have put it, chains and song included,
// and a host loop back onto a pattern's first step counts as that pattern's
// loop end.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/dsp_probe.h"
#include "support/engine_harness.h"

namespace varek::test::engine_relocate_test {
namespace {

constexpr std::uint64_t SIXTEENTH = 6000;  // samples at 120 BPM and 48 kHz
constexpr std::uint8_t NOTE_1 = 36;        // channel 1

TransportInput at(double beats) {
    return TransportInput{.playing = true, .tempo = 120.f, .position_valid = true, .beats = beats};
}

TEST(EngineRelocate, AStartTakesTheChainEntryStepAndLoopCountsFromTheHostsPosition) {
    struct Case {
        const char* name;
        bool song;
        std::vector<std::uint64_t> chain;
        std::uint64_t pattern_1_length;
        double start_beats;  // on a tick, so that it plays at once
        // Where the first tick lands: the entry, its pattern and the tick
        // within it, and the loops each pattern completed before.
        std::uint64_t entry, pattern, tick;
        std::array<std::uint64_t, 2> loops;
    };
    const Case cases[] = {
        {"one pattern, beat 6: step 8 of the second pass", false, {}, 16, 6.0, 0, 0, 8, {1, 0}},
        {"pattern chain 0, 1, beat 6", false, {0, 1}, 16, 6.0, 1, 1, 8, {1, 0}},
        {"pattern chain 0, 1 of 16 and 32 ticks, beat 15: second pass",
         false,
         {0, 1},
         32,
         15.0,
         0,
         0,
         12,
         {1, 1}},
        {"song 0, 1, 0, beat 10", true, {0, 1, 0}, 16, 10.0, 2, 0, 8, {1, 1}},
        {"song 0, 1, beat 9: second pass", true, {0, 1}, 16, 9.0, 0, 0, 4, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        // Pattern p plays channel p + 1 on every step.
        PatternSet set = every_sixteenth(0, 0);
        for (std::size_t k = 0; k < 16; ++k) set.patterns[1].channels[1].steps[k].trigger = true;
        for (ChannelPattern& channel : set.patterns[1].channels) channel.length = c.pattern_1_length;
        h.publish(set);
        Song song;
        if (c.song) song.patterns = c.chain;
        h.publish_song(song, c.song ? PatternChain{} : PatternChain(c.chain.begin(), c.chain.end()));
        h.song_mode->store(c.song);
        h.play(256, false);

        const std::uint64_t start = h.now;
        const Played played = h.block(256, at(c.start_beats));
        ASSERT_FALSE(played.note_on.empty());
        EXPECT_EQ(played.note_on.front().note, NOTE_1 + c.pattern);
        EXPECT_EQ(played.note_on.front().sample, start);

        const SynthEngine& e = h.engine();
        EXPECT_EQ(e.current_pattern->load(), c.pattern);
        EXPECT_EQ(e.current_step->load(), c.tick);
        EXPECT_EQ(c.song ? e.song_index->load() : e.chain_position, c.entry);
        EXPECT_EQ(e.loop_counts[0], c.loops[0]);
        EXPECT_EQ(e.loop_counts[1], c.loops[1]);
    }
}

// A start in the middle of a song takes the mutes and solos the song has
// reached there; a channel the song never switches keeps the user's.
TEST(EngineRelocate, AStartInTheSongTakesTheMutesAndSolosTheSongHasReached) {
    struct Case {
        double start_beats;
        bool channel_1_muted, channel_3_soloed;
    };
    const Case cases[] = {{0.0, false, false}, {0.75, false, true}, {2.0, true, true}, {3.5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_beats);
        EngineHarness h;
        h.publish(every_sixteenth(0, 0));
        Song song;
        song.patterns = {0};
        song.set_channel_automation(2, 2, std::nullopt, true, LANE_PARAM_NONE_ID, 0.f);
        song.set_channel_automation(4, 0, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
        song.set_channel_automation(12, 0, false, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
        h.publish_song(song);
        h.song_mode->store(true);
        (*h.mute)[0].store(!c.channel_1_muted);
        (*h.solo)[2].store(!c.channel_3_soloed);
        (*h.mute)[5].store(true);
        h.play(256, false);

        const Played played = h.block(256, at(c.start_beats));
        EXPECT_EQ((*h.mute)[0].load(), c.channel_1_muted);
        EXPECT_EQ((*h.solo)[2].load(), c.channel_3_soloed);
        EXPECT_TRUE((*h.mute)[5].load());
        // Channel 1 plays its step at once; the master has it only when
        // neither its mute nor channel 3's solo holds.
        ASSERT_GT(peak(played.channel_l[0]), 0.1f);
        EXPECT_EQ(peak(played.left) > 0.f, !c.channel_1_muted && !c.channel_3_soloed);
    }
}

TEST(EngineRelocate, AHostLoopRandomizesAtEveryPassAsAPatternLoopDoes) {
    struct Case {
        const char* name;
        bool looped;
    };
    for (const Case c : {Case{"three bars", false}, Case{"one bar looped three times", true}}) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        PatternSet set = every_sixteenth();
        set.patterns[0].channels[0].auto_rand_lanes[4].enabled = true;  // volume lane
        h.publish(set);
        // Blocks of a 32nd, the loop's end on a block boundary.
        constexpr std::size_t BLOCK = SIXTEENTH / 2;
        for (int bar = 0; bar < 3; ++bar) {
            for (std::size_t b = 0; b < 32; ++b) {
                const double beats = (c.looped ? 0.0 : 4.0 * bar) + double(b) / 8.0;
                h.block(BLOCK, at(beats));
            }
        }
        // The second and the third pass begin with a loop end.
        EXPECT_EQ(h.engine().lane_rand_counters[0][0][4].total, 2u);
        EXPECT_EQ(h.engine().loop_counts[0], c.looped ? 0u : 2u);
    }
}

}  // namespace
}  // namespace varek::test::engine_relocate_test
