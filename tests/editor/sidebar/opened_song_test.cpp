// "Open Song" with a project file: what is applied, in which order, the
// samples it names, and the files it refuses without changing anything.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include "editor/sidebar/opened_song.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "project/save_file_json.h"
#include "support/editor/editor_harness.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::fake_decoder;
using test::project_text;

// A project with slice markers, samples, names, a chain and a song, as
// another instance saved it.
std::string saved_project() {
    EditorHarness other({.kit_seed = 99});
    EditorState& s = other.state();
    DirectParamSetter direct;
    direct.set_parameter_normalized(s.params->tempo, s.params->tempo.normalized_for_plain(133.f));
    {
        auto patterns = s.params->patterns->lock();
        patterns->patterns[2].channels[5].steps[4].trigger = true;
        patterns->patterns[2].channels[5].length = 24;
    }
    {
        std::lock_guard lock(s.params->sample_paths->mutex);
        s.params->sample_paths->paths[0] = "3.wav";
        s.params->sample_paths->paths[5] = "100.wav";
        s.params->sample_paths->paths[9] = "missing.flac";
    }
    s.slice_markers->lock()->slots[0] = {0.25f, 0.5f};
    s.slice_markers->lock()->slots[4] = {0.75f};
    s.channel_names->lock()->names[2] = "Hats";
    s.pattern_chain->lock()->assign({2, 0, 2});
    s.song->lock()->patterns = {1, 2};
    s.song->lock()->has_automation_blocks = {false, false};
    return project_text(s);
}

TEST(OpenedSong, AProjectFileAppliesSlicesFlagsAndSamplesOfEverySlot) {
    const std::string text = saved_project();
    EditorHarness h;
    EditorState& s = h.state();
    s.song_dirty->store(false);
    s.params->patterns_dirty->store(false);
    s.automation_open = true;  // on a block of the song before
    AudioCommand stale;
    while (s.command_tx->try_dequeue(stale)) {
    }

    Result<OpenedSongKind> opened = apply_opened_song(s, h.setter(), text, fake_decoder());
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(*opened, OpenedSongKind::Project);
    EXPECT_FALSE(s.automation_open);
    // The samples decode on the instance's loader thread.
    ASSERT_TRUE(test::wait_until([&] { return s.sample_loader->idle(); }));

    EXPECT_FLOAT_EQ(s.params->tempo.value(), 133.f);
    EXPECT_EQ(s.channel_names->lock()->names[2], "Hats");
    EXPECT_EQ(*s.pattern_chain->lock(), (PatternChain{2, 0, 2}));
    EXPECT_TRUE(s.song_dirty->load());
    EXPECT_TRUE(s.params->patterns_dirty->load());
    {
        auto patterns = s.params->patterns->lock();
        EXPECT_TRUE(patterns->patterns[2].channels[5].steps[4].trigger);
        const std::vector<SliceBoundary> three = {{0.f, 25.f}, {25.f, 50.f}, {50.f, 100.f}};
        const std::vector<SliceBoundary> two = {{0.f, 75.f}, {75.f, 100.f}};
        const std::vector<SliceBoundary> whole = {{0.f, 100.f}};
        for (std::size_t p = 0; p < PATTERN_COUNT; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(patterns->patterns[p].channels[0].slice_boundaries, three);
            // Channel 3 slices by its first sample slot (4), channel 2's
            // second slot (3) never counts.
            EXPECT_EQ(patterns->patterns[p].channels[2].slice_boundaries, two);
            EXPECT_EQ(patterns->patterns[p].channels[1].slice_boundaries, whole);
        }
    }
    EXPECT_EQ(s.slice_markers->lock()->slots[4], std::vector<float>{0.75f});

    // Slot k: an overview and a command for channel k / 2, noise layer k mod 2.
    std::vector<AudioCommand> commands;
    std::set<std::size_t> emptied;
    AudioCommand command;
    while (s.command_tx->try_dequeue(command)) {
        if (command.empty_slot) {
            emptied.insert(command.channel * 2 + command.slot);
        } else {
            commands.push_back(command);
        }
    }
    // Every other slot holds what the song says: nothing.
    EXPECT_EQ(emptied, (std::set<std::size_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].channel, 0u);
    EXPECT_EQ(commands[0].slot, 0u);
    EXPECT_EQ(commands[0].sample->size(), 4u);
    EXPECT_EQ(commands[0].sample_rate, 22053.f);
    EXPECT_EQ(commands[1].channel, 2u);
    EXPECT_EQ(commands[1].slot, 1u);
    EXPECT_FALSE(commands[1].record);
    std::lock_guard lock(s.sample_overviews->mutex);
    ASSERT_TRUE(s.sample_overviews->overviews[5].has_value());
    // 101 frames rising to 1.01: 101 single-frame buckets over the largest, then zeros.
    const SampleOverview& overview = *s.sample_overviews->overviews[5];
    EXPECT_FLOAT_EQ(overview[0], 0.01f / 1.01f);
    EXPECT_FLOAT_EQ(overview[100], 1.f);
    EXPECT_EQ(overview[101], 0.f);
    EXPECT_EQ(overview[255], 0.f);
    // The file that does not decode leaves its slot empty, and is named.
    EXPECT_FALSE(s.sample_overviews->overviews[9].has_value());
    EXPECT_EQ(shown_sidebar_message(h.memory(), s), "Sample not found: missing.flac");
}

// Load a file into a slot, open a song that names another file there which
// has gone: the slot holds nothing (not the file loaded before), and keeps
// the song's path, so a save names it again.
TEST(OpenedSong, ASampleTheSongNamesThatIsGoneLeavesItsSlotEmptyWithThePathKept) {
    std::string song;
    {
        EditorHarness saved;
        {
            std::lock_guard lock(saved.state().params->sample_paths->mutex);
            saved.state().params->sample_paths->paths[2] = "/renamed/kick.flac";
        }
        song = project_text(saved.state());
    }
    EditorHarness h;
    EditorState& s = h.state();
    ASSERT_TRUE(load_sample_slot(s, 2, "40.wav", fake_decoder()));
    {
        std::lock_guard lock(s.params->sample_paths->mutex);
        s.params->sample_paths->paths[2] = "40.wav";
    }
    AudioCommand command;
    while (s.command_tx->try_dequeue(command)) {
    }

    ASSERT_TRUE(apply_opened_song(s, h.setter(), song, fake_decoder()).ok());
    ASSERT_TRUE(test::wait_until([&] { return s.sample_loader->idle(); }));

    bool slot_emptied = false;
    while (s.command_tx->try_dequeue(command)) {
        EXPECT_TRUE(command.empty_slot) << "no sample is loaded";
        if (command.channel == 1 && command.slot == 0) slot_emptied = true;
    }
    EXPECT_TRUE(slot_emptied);
    {
        std::lock_guard lock(s.sample_overviews->mutex);
        EXPECT_FALSE(s.sample_overviews->overviews[2].has_value());
        EXPECT_EQ(s.sample_overviews->held[2].frames, 0u);
    }
    EXPECT_EQ(s.params->sample_paths->paths[2], "/renamed/kick.flac");
    EXPECT_EQ(shown_sidebar_message(h.memory(), s), "Sample not found: /renamed/kick.flac");
    EXPECT_EQ(project_text(s), song);
}

TEST(OpenedSong, SaveThenOpenGivesTheSameProjectText) {
    EditorHarness first;
    ASSERT_TRUE(apply_opened_song(first.state(), first.setter(), saved_project(), fake_decoder()).ok());
    ASSERT_TRUE(test::wait_until([&] { return first.state().sample_loader->idle(); }));
    const std::string saved = project_text(first.state());

    EditorHarness second({.kit_seed = 5});
    ASSERT_NE(project_text(second.state()), saved);
    ASSERT_TRUE(apply_opened_song(second.state(), second.setter(), saved, fake_decoder()).ok());
    EXPECT_EQ(project_text(second.state()), saved);
}

TEST(OpenedSong, RefusedFilesChangeNothing) {
    const std::string project = saved_project();
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"a project cut short", project.substr(0, project.size() / 2), "not a Varek song"},
        {"a project with a wrong member type", R"({"version": "two"})", "not a Varek song"},
        {"a JSON list", "[1, 2, 3]", "not a Varek song"},
        {"a binary file", std::string("RIFF\0\0\0\0WAVEfmt ", 16), "not a text file"},
        {"a text with nothing to read", "just some words\nand more words", "no song or preset"},
        {"an empty file", "", "no song or preset"},
    };
    EditorHarness h;
    EditorState& s = h.state();
    s.song_dirty->store(false);
    const std::string before = project_text(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.setter().clear();
        Result<OpenedSongKind> opened = apply_opened_song(s, h.setter(), c.text, fake_decoder());
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(c.reason), std::string::npos) << opened.error();
        EXPECT_TRUE(h.setter().calls.empty());
        EXPECT_EQ(project_text(s), before);
        EXPECT_FALSE(s.song_dirty->load());
    }
}

}  // namespace
}  // namespace varek
