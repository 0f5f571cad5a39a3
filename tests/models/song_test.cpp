/*
 * Tests the song's automation edits and chain slot removal. automation maps a song position to a
 * block holding an optional global entry and optional per-channel entries. has_automation flags
 * the channels given mute, solo or parameter data. remove_chain_slot drops a slot's pattern, its
 * block flag and the automation inside its position span, then moves later positions down by the
 * span length.
 */
#include "models/song.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek {
namespace {

std::vector<std::uint64_t> positions(const Song& song) {
    std::vector<std::uint64_t> out;
    for (const auto& [at, block] : song.automation) out.push_back(at);
    return out;
}

TEST(Song, ChannelAutomationCreatesTheBlockAndRaisesTheChannelFlagOnlyForWhatIsGiven) {
    Song song;
    // Nothing is given, so the block and an empty channel entry appear but the channel flag stays
    // down.
    song.set_channel_automation(32, 2, std::nullopt, std::nullopt, LANE_PARAM_NONE_ID, 0.7f);
    ASSERT_EQ(positions(song), (std::vector<std::uint64_t>{32}));
    ASSERT_TRUE(song.automation[32].channels[2]);
    EXPECT_EQ(*song.automation[32].channels[2], ChannelAutomation{});
    EXPECT_FALSE(song.automation[32].global);
    EXPECT_FALSE(song.has_automation[2]);

    // Each call sets only what it is given: mute stays true through the solo call, and the second
    // Pan value replaces the first.
    song.set_channel_automation(32, 2, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    song.set_channel_automation(32, 2, std::nullopt, false, lane_param_id(LaneParam::Pan), -0.5f);
    song.set_channel_automation(32, 2, std::nullopt, std::nullopt, lane_param_id(LaneParam::Pan), 0.25f);
    const ChannelAutomation& entry = *song.automation[32].channels[2];
    EXPECT_EQ(entry.mute, true);  // left alone by the later edits
    EXPECT_EQ(entry.solo, false);
    EXPECT_EQ(entry.params, (LaneParamMap<float>{{LaneParam::Pan, 0.25f}}));
    EXPECT_EQ(song.has_automation,
              (std::array<bool, 8>{false, false, true, false, false, false, false, false}));

    // A parameter alone raises the flag too; a channel past 8 changes nothing.
    song.set_channel_automation(0, 7, std::nullopt, std::nullopt, lane_param_id(LaneParam::Morph), 1.f);
    EXPECT_TRUE(song.has_automation[7]);
    const Song before = song;
    // Channel 8 is past the eight flags, so even a full edit leaves the song unchanged.
    song.set_channel_automation(0, 8, true, true, 1, 1.f);
    EXPECT_EQ(song, before);
}

TEST(Song, GlobalAutomationStoresOnlyTheGivenValues) {
    Song song;
    // With every value absent, the block still gains a default global entry.
    song.set_global_automation(4, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(song.automation[4].global);
    EXPECT_EQ(*song.automation[4].global, GlobalAutomation{});

    song.set_global_automation(4, 55.f, 128.f, std::nullopt);
    song.set_global_automation(4, std::nullopt, std::nullopt, 0.5f);
    song.set_global_automation(4, 60.f, std::nullopt, std::nullopt);
    EXPECT_EQ(*song.automation[4].global, (GlobalAutomation{60.f, 128.f, 0.5f}));
    // Global values raise no channel flag and add no pattern.
    EXPECT_EQ(song.has_automation, (std::array<bool, 8>{}));
    EXPECT_TRUE(song.patterns.empty());
}

TEST(Song, RemovingAChainSlotDropsItsBlocksAndMovesTheLaterOnesDown) {
    Song song;
    for (const std::uint64_t p : {0u, 1u, 2u}) song.append_chain_entry(p);
    // The flag list has one entry per appended slot, so index 1 marks the middle slot.
    song.has_automation_blocks[1] = true;
    for (const std::uint64_t at : {0u, 15u, 16u, 20u, 31u, 32u, 40u}) {
        song.set_global_automation(at, static_cast<float>(at), std::nullopt, std::nullopt);
    }

    // The middle slot owns positions 16..31.
    song.remove_chain_slot(1, 16, 16);
    // The span 16 to 31 drops 16, 20 and 31. 32 and 40 move down by 16 to 16 and 24 with their
    // swing values 32 and 40, while 0 and 15 stay.
    EXPECT_EQ(song.patterns, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(song.has_automation_blocks, (std::vector<bool>{false, false}));
    EXPECT_EQ(positions(song), (std::vector<std::uint64_t>{0, 15, 16, 24}));
    EXPECT_EQ(song.automation[16].global->swing, 32.f);
    EXPECT_EQ(song.automation[24].global->swing, 40.f);

    // Past the chain: nothing changes, the automation included.
    const Song before = song;
    // Index 2 is past the two remaining slots.
    song.remove_chain_slot(2, 0, 16);
    EXPECT_EQ(song, before);

    // A slot without a flag leaves the shorter flag list as it is.
    song.has_automation_blocks = {true};
    // The span 16 to 23 drops the entry at 16, and the one at 24 moves down by 8 to 16.
    song.remove_chain_slot(1, 16, 8);
    EXPECT_EQ(song.patterns, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(song.has_automation_blocks, (std::vector<bool>{true}));
    EXPECT_EQ(positions(song), (std::vector<std::uint64_t>{0, 15, 16}));
    EXPECT_EQ(song.automation[16].global->swing, 40.f);
}

TEST(Song, RemovingTheMiddleSlotOfAThreeSlotChainAtItsSongPositions) {
    Song song;
    for (const std::uint64_t p : {0u, 1u, 2u}) song.append_chain_entry(p);
    for (const std::uint64_t at : {10u, 64u, 80u, 95u, 96u, 100u}) {
        song.set_channel_automation(at, 0, std::nullopt, std::nullopt, lane_param_id(LaneParam::FilterRes),
                                    float(at));
    }
    // The span 64 to 95 drops 64, 80 and 95. 96 and 100 move down by 32 to 64 and 68, and 10
    // stays.
    song.remove_chain_slot(1, 64, 32);
    EXPECT_EQ(song.patterns, (std::vector<std::uint64_t>{0, 2}));
    ASSERT_EQ(positions(song), (std::vector<std::uint64_t>{10, 64, 68}));
    EXPECT_EQ(song.automation[10].channels[0]->params.at(LaneParam::FilterRes), 10.f);
    EXPECT_EQ(song.automation[64].channels[0]->params.at(LaneParam::FilterRes), 96.f);
    EXPECT_EQ(song.automation[68].channels[0]->params.at(LaneParam::FilterRes), 100.f);
}

TEST(Song, RemovingASlotThatReachesPastTheLastPositionDropsEverythingAfterItsStart) {
    Song song;
    song.append_chain_entry(3);
    song.set_global_automation(5, 1.f, std::nullopt, std::nullopt);
    song.set_global_automation(UINT64_MAX, 2.f, std::nullopt, std::nullopt);
    // The span from 10 reaches past every position, so the entry at UINT64_MAX goes along with the
    // only slot, leaving just 5.
    song.remove_chain_slot(0, 10, UINT64_MAX);
    EXPECT_EQ(positions(song), (std::vector<std::uint64_t>{5}));
    EXPECT_TRUE(song.patterns.empty());
}

}  // namespace
}  // namespace varek
