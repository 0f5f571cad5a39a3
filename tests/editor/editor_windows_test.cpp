/*
 * Tests the editor's floating windows through a harness that draws frames and clicks labels. It
 * covers where the automation window's song block starts and how long it lasts, and which window
 * each open flag shows. It also covers how the sound generator window drains its result queues,
 * how CC assignments are grouped per target, and that New Song closes the automation window.
 */
#include "editor/editor_windows.h"

#include <gtest/gtest.h>

#include "editor/automation_place.h"
#include "editor/midi/cc_by_target.h"
#include "editor/sidebar/song_file_menu.h"
#include "support/abandon.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;

// Only channel 0 of patterns 0 and 3 takes the given lengths, and pattern 3 also gets a 64-step
// second channel.
PatternSet lengths(std::uint64_t pattern_0, std::uint64_t pattern_3) {
    PatternSet set;
    set.patterns[0].channels[0].length = pattern_0;
    set.patterns[3].channels[0].length = pattern_3;
    // The longest channel sets the pattern's loop, as the engine plays it.
    set.patterns[3].channels[1].length = 64;
    return set;
}

TEST(AutomationPlace, EachChainEntryLastsAsLongAsTheEnginePlaysIt) {
    const PatternSet set = lengths(16, 32);
    const PatternChain chain = {0, 12, 3};
    struct Case {
        std::uint64_t position;
        AutomationPlace place;
    };
    // Worked numbers: entry 0 is pattern 0 at 16 ticks and entry 1 adds 16 more. Entry 2 therefore
    // starts at 32 and lasts 64, the longer of pattern 3's 32 and 64.
    const Case cases[] = {
        {0, {0, 16}},
        {1, {16, 16}},  // the fill pattern plays 16 ticks of nothing in a song
        {2, {32, 64}},
        {3, {0, 16}},  // past the end
        {~std::uint64_t(0), {0, 16}},
    };
    // Positions past the chain, up to the largest value, fall back to the first entry. In the
    // check after the loop, entry 1 naming 200 takes 16 ticks, so entry 2, pattern 0, starts at 32
    // and lasts 16.
    for (const Case& c : cases) EXPECT_EQ(automation_place(chain, set, c.position), c.place) << c.position;
    // An entry naming no pattern at all is treated as the fill pattern.
    EXPECT_EQ(automation_place({0, 200, 0}, set, 2), (AutomationPlace{32, 16}));
}

TEST(AutomationPlace, TheWindowsBlockReadsTheLiveSongAndPatterns) {
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    *state.patterns->lock() = lengths(16, 32);
    state.song->lock()->patterns = {0, 12, 3};
    state.automation_song_pos = 2;
    // The same chain as above, now read through the song and patterns cells, so position 2 again
    // gives start 32 and length 64.
    EXPECT_EQ(automation_window_place(state), (AutomationPlace{32, 64}));
    // With the patterns cell abandoned, the window's place falls back to {0, 16}.
    test::abandon(*state.patterns);
    EXPECT_EQ(automation_window_place(state), (AutomationPlace{0, 16}));
}

TEST(EditorWindows, EachWindowShowsWhileItsFlagIsSet) {
    EditorHarness h;
    h.frame();
    for (const char* name : {"Pattern Automation Editor", "ElevenLabs Sound Generator",
                             "MIDI CC Learn###midi_cc_learn_window", "about_window"}) {
        EXPECT_FALSE(h.gui().window_shown(name)) << name;
    }
    h.state().automation_open = true;
    h.state().sound_generator.open = true;
    // Unlike the other windows, the CC learn window keeps its open flag in the GUI memory under
    // its gui_id, not in the editor state.
    h.memory().set(gui_id(MIDI_CC_WINDOW_OPEN), true);
    h.state().about_open->store(true);
    h.frame();
    for (const char* name : {"Pattern Automation Editor", "ElevenLabs Sound Generator",
                             "MIDI CC Learn###midi_cc_learn_window", "about_window", ABOUT_DIM_WINDOW_ID}) {
        EXPECT_TRUE(h.gui().window_shown(name)) << name;
    }
}

TEST(EditorWindows, TheAboutWindowsCloseClearsItsFlag) {
    EditorHarness h;
    h.state().about_open->store(true);
    h.frame();
    // Clicking Close clears about_open at once. The next frame then hides the about window and the
    // window named by ABOUT_DIM_WINDOW_ID.
    h.click("Close");
    EXPECT_FALSE(h.state().about_open->load());
    h.frame();
    EXPECT_FALSE(h.gui().window_shown("about_window"));
    EXPECT_FALSE(h.gui().window_shown(ABOUT_DIM_WINDOW_ID));
}

TEST(EditorWindows, TheTextToSoundResultsAreTakenOneAtATimeWhileTheWindowIsOpen) {
    EditorHarness h;
    SoundGeneratorState& generator = h.state().sound_generator;
    generator.generation_results->enqueue({true, "/samples/door_1.mp3"});
    generator.generation_results->enqueue({false, "quota exceeded"});
    generator.test_results->enqueue({false, "401 Unauthorized"});
    generator.testing = true;

    h.frame();  // closed: the results wait
    EXPECT_EQ(generator.status.kind, GenerationStatus::Kind::Idle);
    EXPECT_TRUE(generator.testing);

    // Each frame with the window open takes one result from each queue. The first such frame takes
    // the success and the failed test; the test result clears testing and is shown with an Error:
    // prefix.
    generator.open = true;
    h.frame();
    EXPECT_EQ(generator.status, (GenerationStatus{GenerationStatus::Kind::Done, "/samples/door_1.mp3"}));
    EXPECT_FALSE(generator.testing);
    EXPECT_EQ(generator.test_status, "Error: 401 Unauthorized");

    // The second open frame takes the quota error and this successful test, whose text is shown
    // unchanged.
    generator.test_results->enqueue({true, "Connected: 9000 characters left"});
    h.frame();
    EXPECT_EQ(generator.status, (GenerationStatus{GenerationStatus::Kind::Error, "quota exceeded"}));
    EXPECT_EQ(generator.test_status, "Connected: 9000 characters left");
}

TEST(EditorWindows, TheLearnTableShowsTheHighestControllerOfEachTarget) {
    // Map entries go from controller to target. Controllers 10 and 20 both point at target 3, and
    // the higher one, 20, is the one shown.
    CcMap map{};
    map[10] = 3;
    map[20] = 3;
    map[7] = 35;
    map[1] = 36;  // no such target
    map[127] = 1;
    const CcByTarget table = cc_by_target(map);
    EXPECT_EQ(table[3], 20);
    EXPECT_EQ(table[35], 7);
    EXPECT_EQ(table[1], 127);
    EXPECT_EQ(table[2], NO_CONTROLLER);
    EXPECT_EQ(table[0], NO_CONTROLLER);
}

TEST(EditorWindows, AnOpenLearnWindowClearsTheLearnedFlagEachFrame) {
    EditorHarness h;
    h.state().midi_cc_learn.learned->store(true);
    h.frame();
    EXPECT_TRUE(h.state().midi_cc_learn.learned->load()) << "closed: left for the window";
    h.memory().set(gui_id(MIDI_CC_WINDOW_OPEN), true);
    h.frame();
    EXPECT_FALSE(h.state().midi_cc_learn.learned->load());
    EXPECT_TRUE(h.memory().get(gui_id(MIDI_CC_WINDOW_OPEN), false));
}

// The window showed a block of the song that New Song empties.
TEST(EditorWindows, NewSongClosesTheAutomationWindow) {
    EditorHarness h;
    h.state().song->lock()->patterns = {0, 1};
    h.state().automation_song_pos = 1;
    h.state().automation_open = true;
    h.frame(2);
    ASSERT_TRUE(h.gui().window_shown("Pattern Automation Editor"));
    h.click(NEW_SONG_LABEL);
    h.frame(2);
    EXPECT_TRUE(h.state().song->lock()->patterns.empty());
    EXPECT_FALSE(h.state().automation_open);
    EXPECT_FALSE(h.gui().window_shown("Pattern Automation Editor"));
}

}  // namespace
}  // namespace varek
