// Playing and recording a song from the whole editor: Space in the song
// view, and REC with the mutes and solos a user switches while the song
// plays, recorded into the song and played back from it.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/editor/editor_harness.h"
#include "support/wait_until.h"

namespace varek::song_recording_test {
namespace {

using test::EditorHarness;

constexpr std::uint32_t BLOCK = 2048;

// One block of the instrument with the host's transport rolling, as a host
// (or the standalone program) plays it.
void play(DrumPlugin& plugin, int blocks = 1) {
    std::vector<float> left(BLOCK), right(BLOCK);
    float* main[2] = {left.data(), right.data()};
    NoteEventList out(64);
    Transport transport;
    transport.playing = true;
    for (int i = 0; i < blocks; ++i) {
        ProcessContext context{transport, {}, &out};
        plugin.process(ProcessBuffers{BLOCK, {}, ChannelPointers(main, 2), {}}, context);
        out.clear();
    }
}

// A press and, a frame later, its release.
void press_space(EditorHarness& h) {
    h.key_press(test::key_code(ImGuiKey_Space), {}, " ");
    h.frame(2);
}

TEST(SongView, SpacePlaysAndStopsWhileTheSongShows) {
    EditorHarness h;
    h.frame();
    h.click("SONG##song_mode");
    ASSERT_TRUE(h.state().song_mode->load());
    const BoolParam& seq_run = h.state().params->seq_run;
    ASSERT_FALSE(seq_run.value());
    press_space(h);
    EXPECT_TRUE(seq_run.value());
    EXPECT_EQ(h.setter().calls_for(seq_run).size(), 3u) << "begin, set, end";
    press_space(h);
    EXPECT_FALSE(seq_run.value());
    // Held down over several frames, it toggles once.
    h.gui().set_key(ImGuiKey_Space, true);
    h.frame(3);
    h.gui().set_key(ImGuiKey_Space, false);
    h.frame();
    EXPECT_TRUE(seq_run.value());
}

// "Live Recording: Enable 'REC' and 'SONG MODE', then toggle Mutes/Solos
// during playback to record automation."
TEST(SongRecording, MutesAndSolosSwitchedWhileTheSongPlaysAreRecordedAndPlayBack) {
    EditorHarness h;
    EditorState& s = h.state();
    auto& mute = *s.channel_mute;
    auto& solo = *s.channel_solo;
    // The instrument runs before anyone arms REC, as in a host.
    play(h.plugin());
    h.frame();
    h.click("SONG##song_mode");
    h.frame();
    h.click("A##song_add");
    h.click("A##song_add");
    h.click("REC##record");
    h.click("\xE2\x96\xB6##play_stop");  // ▶
    ASSERT_TRUE(s.recording->load());
    ASSERT_TRUE(s.params->seq_run.value());

    // The song plays; a switch between blocks is recorded at the next
    // block's position. Three blocks make more than a sixteenth.
    play(h.plugin(), 3);
    h.click("M##ch1");
    play(h.plugin(), 3);
    h.key_press('1', {.ctrl = true});
    h.frame();
    play(h.plugin(), 3);
    h.key_press('3', {.alt = true});
    h.frame();
    play(h.plugin(), 3);
    EXPECT_FALSE(mute[0].load());
    EXPECT_TRUE(solo[2].load());

    struct Switch {
        std::size_t channel;
        bool is_mute;
        bool on;
    };
    const Switch expected[] = {{0, true, true}, {0, true, false}, {2, false, true}};
    ASSERT_TRUE(test::wait_until([&] { return s.song->lock()->automation.size() == 3; }));
    std::vector<std::uint64_t> keys;
    {
        const auto song = s.song->lock();
        std::size_t i = 0;
        for (const auto& [key, block] : song->automation) {
            const Switch& e = expected[i++];
            keys.push_back(key);
            ASSERT_TRUE(block.channels[e.channel].has_value()) << key;
            const ChannelAutomation& a = *block.channels[e.channel];
            EXPECT_EQ(a.mute, e.is_mute ? std::optional<bool>(e.on) : std::nullopt) << key;
            EXPECT_EQ(a.solo, e.is_mute ? std::nullopt : std::optional<bool>(e.on)) << key;
            EXPECT_TRUE(a.params.empty());
        }
        EXPECT_TRUE(song->has_automation[0]);
        EXPECT_TRUE(song->has_automation[2]);
        EXPECT_FALSE(song->has_automation[1]);
    }
    EXPECT_LT(keys[0], keys[1]);
    EXPECT_LT(keys[1], keys[2]);
    EXPECT_LT(keys[2], 32u) << "inside the first pass of A, A";

    // Played again from the start without REC, the song switches them as
    // they were switched, in the same order.
    h.click("REC##record");
    h.click("\xE2\x96\xA0##play_stop");  // ■
    play(h.plugin());
    solo[2].store(false);
    h.frame();
    h.click("\xE2\x96\xB6##play_stop");
    using Heard = std::pair<bool, bool>;  // channel 1 muted, channel 3 soloed
    std::vector<Heard> heard{{false, false}};
    for (int block = 0; block < 16; ++block) {
        play(h.plugin());
        const Heard now{mute[0].load(), solo[2].load()};
        if (now != heard.back()) heard.push_back(now);
    }
    EXPECT_EQ(heard, (std::vector<Heard>{{false, false}, {true, false}, {false, false}, {false, true}}));
    EXPECT_EQ(s.song->lock()->automation.size(), 3u) << "nothing recorded without REC";
}

// Without REC, or outside song mode, a switch records nothing: the one
// switch of a live recording after them is the song's only automation.
TEST(SongRecording, SwitchesOutsideALiveRecordingAreNotRecorded) {
    EditorHarness h;
    EditorState& s = h.state();
    h.frame();
    h.click("SONG##song_mode");
    h.frame();
    h.click("A##song_add");
    h.click("\xE2\x96\xB6##play_stop");
    play(h.plugin(), 2);
    h.click("M##ch2");
    play(h.plugin(), 2);
    h.click("EDIT##song_mode");
    h.click("REC##record");
    play(h.plugin(), 2);
    h.click("S##ch4");
    play(h.plugin(), 2);
    h.click("SONG##song_mode");
    h.frame();
    h.click("M##ch6");
    play(h.plugin(), 2);
    EXPECT_TRUE((*s.channel_mute)[1].load());
    EXPECT_TRUE((*s.channel_solo)[3].load());
    EXPECT_TRUE((*s.channel_mute)[5].load());

    ASSERT_TRUE(test::wait_until([&] { return !s.song->lock()->automation.empty(); }));
    const auto song = s.song->lock();
    ASSERT_EQ(song->automation.size(), 1u);
    const AutomationBlock& block = song->automation.begin()->second;
    for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(block.channels[c].has_value(), c == 5) << c;
    EXPECT_EQ(block.channels[5]->mute, true);
}

}  // namespace
}  // namespace varek::song_recording_test
