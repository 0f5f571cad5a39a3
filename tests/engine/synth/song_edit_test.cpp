/*
 * Checks that apply_song_edit changes only what each SongEdit kind names. Parameter, mute and solo
 * edits fill one channel's block at a position. Global edits merge only the fields they carry,
 * chain appends grow the pattern list, and a channel past 7 leaves the song unchanged.
 */
#include "engine/synth/song_edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek::song_edit_test {
namespace {

constexpr std::uint8_t FILTER_RES = lane_param_id(LaneParam::FilterRes);
constexpr std::uint8_t DECAY = lane_param_id(LaneParam::Decay);

TEST(SongEdit, EachKindChangesOnlyWhatItNames) {
    Song song;
    apply_song_edit(song, SongEdit::SetParam{64, 3, 50.5f, FILTER_RES});
    ASSERT_EQ(song.automation.size(), 1u);
    EXPECT_EQ(song.automation[64].channels[3]->params, (LaneParamMap<float>{{LaneParam::FilterRes, 50.5f}}));
    // The first edit on channel 3 also raises that channel's has_automation flag.
    EXPECT_TRUE(song.has_automation[3]);

    // A second edit at the same position changes the same block; mute and
    // solo set there stay through later parameter edits.
    apply_song_edit(song, SongEdit::SetMute{64, 3, true});
    apply_song_edit(song, SongEdit::SetSolo{64, 3, false});
    apply_song_edit(song, SongEdit::SetParam{64, 3, 70.f, FILTER_RES});
    apply_song_edit(song, SongEdit::SetParam{64, 3, 900.f, DECAY});
    ASSERT_EQ(song.automation.size(), 1u);
    const ChannelAutomation& entry = *song.automation[64].channels[3];
    EXPECT_EQ(entry.mute, true);
    EXPECT_EQ(entry.solo, false);
    EXPECT_EQ(entry.params, (LaneParamMap<float>{{LaneParam::FilterRes, 70.f}, {LaneParam::Decay, 900.f}}));
    EXPECT_FALSE(song.automation[64].global);

    apply_song_edit(song, SongEdit::SetGlobal{16, 30.f, std::nullopt, 0.25f});
    // A nullopt field keeps what the earlier edit set: 30 and 0.25 from the first, 128 from the
    // second, giving {30, 128, 0.25}.
    apply_song_edit(song, SongEdit::SetGlobal{16, std::nullopt, 128.f, std::nullopt});
    EXPECT_EQ(*song.automation[16].global, (GlobalAutomation{30.f, 128.f, 0.25f}));

    apply_song_edit(song, SongEdit::AppendChainEntry{7});
    apply_song_edit(song, SongEdit::AppendChainEntry{2});
    EXPECT_EQ(song.patterns, (std::vector<std::uint64_t>{7, 2}));
    // Each appended chain entry comes with its own has_automation_blocks flag, here false.
    EXPECT_EQ(song.has_automation_blocks, (std::vector<bool>{false, false}));

    // A channel past 7 changes nothing at all.
    const Song before = song;
    apply_song_edit(song, SongEdit::SetParam{200, 8, 1.f, FILTER_RES});
    apply_song_edit(song, SongEdit::SetMute{200, 9, true});
    EXPECT_EQ(song, before);
}

}  // namespace
}  // namespace varek::song_edit_test
