// Playing a song from the whole editor: Space in the song view.

#include <gtest/gtest.h>

#include "support/editor/editor_harness.h"

namespace varek::song_recording_test {
namespace {

using test::EditorHarness;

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

}  // namespace
}  // namespace varek::song_recording_test
