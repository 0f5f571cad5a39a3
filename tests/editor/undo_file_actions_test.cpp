// Open Song, New Song and a preset import replace much of the project at
// once, in a frame of their own: each is one undo step, so Ctrl+Z brings back
// the project they replaced and Ctrl+Shift+Z the one they made. Driven as a
// user drives them: the sidebar's buttons, a dialog that picks a file, and
// the keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/sidebar/sidebar_test_support.h"
#include "editor/sidebar/song_file_menu.h"
#include "editor/undo/undo_steps.h"
#include "io/wav_writer.h"
#include "models/slice_boundaries.h"
#include "support/editor/editor_harness.h"
#include "support/editor/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::undo_file_actions_test {
namespace {

using test::EditorHarness;
using test::project_text;

// A mono 16-bit file of `frames` frames.
void write_wav(const std::filesystem::path& path, std::uint32_t frames) {
    std::string bytes = wav_header(WavSampleFormat::Pcm16, 44100, frames * 2);
    const std::int16_t value = wav_pcm16(0.25f);
    for (std::uint32_t i = 0; i < frames; ++i) {
        bytes.push_back(char(value & 0xFF));
        bytes.push_back(char((value >> 8) & 0xFF));
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Something of every kind the project holds, and the sample of slot 2 when given.
void arrange(EditorState& s, const std::string& name, std::uint64_t pattern, const std::string& sample = {}) {
    s.channel_names->lock()->names[2] = name;
    s.song->lock()->append_chain_entry(pattern);
    s.pattern_chain->lock()->push_back(pattern);
    s.patterns->lock()->patterns[pattern].channels[1].steps[5].trigger = true;
    // Slices as an opened song gives them: from each channel's first slot.
    s.slice_markers->lock()->slots[2] = {0.5f};
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        const auto slices =
            slice_boundaries_from_markers(c == 1 ? std::vector<float>{0.5f} : std::vector<float>{});
        for (Pattern& p : s.patterns->lock()->patterns) p.channels[c].slice_boundaries = slices;
    }
    if (sample.empty()) return;
    std::lock_guard lock(s.params->sample_paths->mutex);
    s.params->sample_paths->paths[2] = sample;
}

std::string slot_path(EditorState& s, std::size_t slot) {
    std::lock_guard lock(s.params->sample_paths->mutex);
    return s.params->sample_paths->paths[slot].value_or("");
}

struct UserEditor {
    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    EditorHarness h{[this] {
        EditorHarness::Options options;
        options.kit_seed = 3;
        options.services.file_dialog = dialogs.runner();
        return options;
    }()};

    std::string text() { return project_text(h.state()); }
    // Open Song, the dialog picking `path`, and the frame that applies it.
    void open(const std::filesystem::path& path) {
        {
            std::lock_guard lock(dialogs.mutex);
            dialogs.answers.push_back(test::chosen(path));
        }
        h.click(OPEN_SONG_LABEL);
        ASSERT_TRUE(test::wait_until([&] { return h.state().file_results->size_approx() > 0; }));
        h.frame();
    }
    void undo() {
        h.key_press('Z', {.ctrl = true});
        h.frame();
    }
    void redo() {
        h.key_press('Z', {.ctrl = true, .shift = true});
        h.frame();
    }
    std::size_t undo_steps() { return h.state().undo_history.lock()->undo.size(); }
};

TEST(UndoFileActions, OpenNewSongAndAPresetImportAreEachOneStepThatUndoAndRedoCross) {
    UserEditor e;
    EditorState& s = e.h.state();
    write_wav(e.dir / "mine.wav", 300);
    write_wav(e.dir / "theirs.wav", 700);
    arrange(s, "Mine", 4, (e.dir / "mine.wav").string());
    e.h.frame(2);
    const std::string mine = e.text();

    // The song to open: another kit, another arrangement, another sample.
    std::string theirs;
    {
        EditorHarness other;
        arrange(other.state(), "Theirs", 7, (e.dir / "theirs.wav").string());
        theirs = project_text(other.state());
    }
    write_text(e.dir / "theirs.varek", theirs);
    e.open(e.dir / "theirs.varek");
    ASSERT_TRUE(e.text() == theirs) << "opened";
    EXPECT_EQ(e.undo_steps(), 1u);

    e.undo();
    EXPECT_TRUE(e.text() == mine) << "Ctrl+Z brings back the song that was open";
    EXPECT_EQ(slot_path(s, 2), (e.dir / "mine.wav").string());
    e.redo();
    EXPECT_TRUE(e.text() == theirs) << "Ctrl+Shift+Z opens it again";
    EXPECT_EQ(s.channel_names->lock()->names[2], "Theirs");

    e.h.click(NEW_SONG_LABEL);
    const std::string fresh = e.text();
    ASSERT_FALSE(fresh == theirs);
    EXPECT_EQ(e.undo_steps(), 2u) << "the click is the new song's one step";
    e.undo();
    EXPECT_TRUE(e.text() == theirs) << "undo of New Song";
    e.redo();
    EXPECT_TRUE(e.text() == fresh) << "redo of New Song";

    write_text(
        e.dir / "preset.mtpreset",
        "MicrotonicPresetV3: {\n\tTempo: 101.00000000 bpm\n\tSwing: 12.00000000%\n\tDrumPatches: {\n\t\t2: "
        "{\n\t\t\tOscFreq: 48.00000000 Hz\n\t\t}\n\t}\n\tPatterns: {\n\t\tb: {\n\t\t\tLength: "
        "16\n\t\t\t\"1\": "
        "{\n\t\t\t\tTriggers: \"#---#---#---#---\"\n\t\t\t}\n\t\t}\n\t}\n}\n");
    e.open(e.dir / "preset.mtpreset");
    EXPECT_FLOAT_EQ(s.params->tempo.value(), 101.f);
    EXPECT_EQ(e.undo_steps(), 3u);
    e.undo();
    EXPECT_TRUE(e.text() == fresh) << "undo of the preset import";
    e.redo();
    EXPECT_FLOAT_EQ(s.params->tempo.value(), 101.f);

    // Back through all three to the song that was open at the start.
    for (int i = 0; i < 3; ++i) e.undo();
    EXPECT_TRUE(e.text() == mine);
}

// A file that lands while the pointer is held (a drag that began before the
// dialog answered) cuts the gesture: what the drag did before is a step of
// its own, the opened song another, and the release records only what the
// drag did after it.
TEST(UndoFileActions, AnOpenDuringAGestureIsAStepOfItsOwn) {
    UserEditor e;
    EditorState& s = e.h.state();
    EditorHarness other;
    arrange(other.state(), "Theirs", 7);
    const std::string theirs = project_text(other.state());
    write_text(e.dir / "theirs.varek", theirs);
    e.h.frame();
    const std::string start = e.text();

    begin_gesture(s);
    s.channel_names->lock()->names[0] = "before the open";
    const std::string dragged = e.text();
    {
        std::lock_guard lock(e.dialogs.mutex);
        e.dialogs.answers.push_back(test::chosen(e.dir / "theirs.varek"));
    }
    s.dialogs->open_song(s.file_results);
    ASSERT_TRUE(test::wait_until([&] { return s.file_results->size_approx() > 0; }));
    e.h.frame();
    ASSERT_TRUE(e.text() == theirs);
    s.params->swing.set_plain_value(31.f);
    end_gesture(s);
    const std::string released = e.text();

    const UndoHistory history = *s.undo_history.lock();
    ASSERT_EQ(history.undo.size(), 3u);
    EXPECT_TRUE(history.undo[0].text() == start);
    EXPECT_TRUE(history.undo[1].text() == dragged);
    EXPECT_TRUE(history.undo[2].text() == theirs);
    e.undo();
    EXPECT_TRUE(e.text() == theirs);
    e.undo();
    EXPECT_TRUE(e.text() == dragged);
    for (int i = 0; i < 2; ++i) e.redo();
    EXPECT_TRUE(e.text() == released);
}

}  // namespace
}  // namespace varek::undo_file_actions_test
