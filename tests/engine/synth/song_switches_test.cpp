// The mute and solo states a song gives its channels at a position: what
// the blocks before it left, from off at the song's start, for the channels
// the song switches within its length.

#include "engine/synth/song_switches.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace varek::song_switches_test {
namespace {

using States = std::array<std::optional<bool>, ENGINE_CHANNELS>;

void mute_at(Song& song, std::uint64_t position, std::size_t channel, bool on) {
    song.set_channel_automation(position, channel, on, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
}
void solo_at(Song& song, std::uint64_t position, std::size_t channel, bool on) {
    song.set_channel_automation(position, channel, std::nullopt, on, LANE_PARAM_NONE_ID, 0.f);
}

TEST(SongSwitches, EachStateHoldsFromItsPositionUntilTheNextOfItsKind) {
    // A song 32 ticks long. Channel 1 muted at 4 and unmuted at 20; channel
    // 3 soloed at 8; channel 5 has only a parameter value; channel 6 only
    // blocks at or past the end (a recording from before the record
    // position wrapped); channel 8 is muted and soloed at 0.
    Song song;
    mute_at(song, 4, 0, true);
    mute_at(song, 20, 0, false);
    solo_at(song, 8, 2, true);
    song.set_channel_automation(6, 4, std::nullopt, std::nullopt, lane_param_id(LaneParam::Decay), 80.f);
    mute_at(song, 32, 5, true);
    solo_at(song, 40, 5, true);
    mute_at(song, 0, 7, true);
    solo_at(song, 0, 7, true);

    struct Case {
        std::uint64_t position;
        States mute, solo;
    };
    const std::optional<bool> none;
    const Case cases[] = {
        // The block at the position itself is not taken: the tick there applies it.
        {0,
         {false, none, none, none, none, none, none, false},
         {none, none, false, none, none, none, none, false}},
        {1,
         {false, none, none, none, none, none, none, true},
         {none, none, false, none, none, none, none, true}},
        {5,
         {true, none, none, none, none, none, none, true},
         {none, none, false, none, none, none, none, true}},
        {9,
         {true, none, none, none, none, none, none, true},
         {none, none, true, none, none, none, none, true}},
        {21,
         {false, none, none, none, none, none, none, true},
         {none, none, true, none, none, none, none, true}},
        {100,
         {false, none, none, none, none, none, none, true},
         {none, none, true, none, none, none, none, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const SongSwitches switches = song_switches_before(song, 32, c.position);
        EXPECT_EQ(switches.mute, c.mute);
        EXPECT_EQ(switches.solo, c.solo);
    }

    // A longer song reaches the blocks at 32 and 40; an empty one none.
    const SongSwitches longer = song_switches_before(song, 48, 48);
    EXPECT_EQ(longer.mute[5], true);
    EXPECT_EQ(longer.solo[5], true);
    const SongSwitches empty = song_switches_before(song, 0, 48);
    EXPECT_EQ(empty.mute, States{});
    EXPECT_EQ(empty.solo, States{});
}

}  // namespace
}  // namespace varek::song_switches_test
