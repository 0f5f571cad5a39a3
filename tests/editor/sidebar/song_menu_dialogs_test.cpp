// The song row and a channel's menu with their dialogs answered by a fake
// dialog program: what is written is what opens again, byte for byte.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "editor/dialogs/file_dialog.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/sidebar/sidebar_panel.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "editor/sidebar/song_file_menu.h"
#include "io/midi_export.h"
#include "support/editor/editor_harness.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek {
namespace {

// The whole file is read as bytes. A path that cannot be opened reads as empty, so a wait on its
// contents keeps polling.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every dialog chooses `path`.
test::EditorHarness::Options choosing(const std::filesystem::path& path, std::uint64_t kit_seed) {
    test::EditorHarness::Options options;
    options.kit_seed = kit_seed;
    // Every request, whatever it asks, is answered Chosen with the same path.
    options.services.file_dialog = [path](const DialogRequest&, const WorkerThreads&) {
        return DialogAnswer{DialogAnswer::Outcome::Chosen, path, {}};
    };
    return options;
}

// The dialogs choose `paths` one after the other.
test::EditorHarness::Options choosing_each(std::vector<std::filesystem::path> paths) {
    test::EditorHarness::Options options;
    // The queue and its mutex are shared, so every copy of the function pops from one list, in
    // turn, from whichever worker thread asks.
    auto next = std::make_shared<std::deque<std::filesystem::path>>(paths.begin(), paths.end());
    auto mutex = std::make_shared<std::mutex>();
    options.services.file_dialog = [next, mutex](const DialogRequest&, const WorkerThreads&) {
        std::lock_guard lock(*mutex);
        // Once the list is used up, requests get a default answer.
        if (next->empty()) return DialogAnswer{};
        DialogAnswer answer{DialogAnswer::Outcome::Chosen, next->front(), {}};
        next->pop_front();
        return answer;
    };
    return options;
}

// Draws the whole sidebar_panel, not only its body, so the song row and its message line are
// included.
struct SidebarWindow {
    test::EditorHarness h;
    std::size_t selected = 0;
    std::function<void()> body =
        h.panel_body([this](EditorContext& ui) { sidebar_panel(ui, h.state(), h.setter(), selected); });

    // The first frame is drawn in the constructor so the song-row buttons can be clicked at once.
    SidebarWindow(const std::filesystem::path& path, std::uint64_t kit_seed) : h(choosing(path, kit_seed)) {
        h.gui().frame(body);
    }
    explicit SidebarWindow(test::EditorHarness::Options options) : h(std::move(options)) {
        h.gui().frame(body);
    }
    void click(std::string_view label, int button = 0) { h.gui().click(label, body, button); }
    std::optional<std::string> line() { return shown_sidebar_message(h.memory(), h.state()); }
    // Open Song, and the frame that takes what its dialog sent.
    void open_song() {
        click(OPEN_SONG_LABEL);
        // The dialog's answer arrives as a queued file result from another thread, and only the
        // following frame applies it.
        ASSERT_TRUE(test::wait_until([&] { return h.state().file_results->size_approx() > 0; }));
        h.gui().frame(body);
    }
};

TEST(SongMenuDialogs, SaveThenOpenThroughTheMenuRestoresTheProjectByteForByte) {
    test::TempDir dir;
    const auto song = dir / "my song";
    SidebarWindow saver(song, 3);
    saver.h.state().channel_names->lock()->names[5] = "Perc";
    saver.click(SAVE_SONG_LABEL);
    // The dialog's extension rule names the file.
    const auto written = dir / "my song.varek";
    ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(written); }));
    const std::string saved = test::project_text(saver.h.state());
    // The file can exist before it is fully written, so the test waits for its bytes to match.
    ASSERT_TRUE(test::wait_until([&] { return read_file(written) == saved; }));

    // Kit seed 8 gives a different starting project, which the next line checks so the comparison
    // cannot pass without an open.
    SidebarWindow opener(written, 8);
    ASSERT_NE(test::project_text(opener.h.state()), saved);
    opener.click(OPEN_SONG_LABEL);
    ASSERT_TRUE(test::wait_until([&] { return opener.h.state().file_results->size_approx() > 0; }));
    opener.h.gui().frame(opener.body);
    // Compared whole: a diff of two project texts takes GoogleTest minutes.
    EXPECT_TRUE(test::project_text(opener.h.state()) == saved);
    EXPECT_EQ(opener.h.state().channel_names->lock()->names[5], "Perc");
}

TEST(SongMenuDialogs, MidiExportsAndPatchFilesGoThroughTheirDialogs) {
    test::TempDir dir;
    // The dialog chose "out" and the song export lands in "out.mid". The expected bytes are
    // pattern 0 alone with the trigger on channel index 2.
    SidebarWindow window(dir / "out", 3);
    window.h.state().params->patterns->lock()->patterns[0].channels[2].steps[0].trigger = true;
    window.click(SONG_MIDI_LABEL);
    const auto song_midi = dir / "out.mid";
    ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(song_midi); }));
    {
        auto patterns = window.h.state().params->patterns->lock();
        const std::string expected = *export_song_midi(std::vector<std::uint64_t>{0}, patterns->patterns,
                                                       window.h.state().params->tempo.value());
        ASSERT_TRUE(test::wait_until([&] { return read_file(song_midi) == expected; }));
    }

    // Save Preset writes layer A of the channel; Load Preset puts it back.
    SidebarWindow patches(dir / "kick", 3);
    Param& freq = test::layer_param(patches.h.state(), 0, "OscFreq");
    const float saved_freq = freq.normalized_value();
    patches.click("Ch 1", 1);
    patches.click("Save Preset...");
    const auto patch_file = dir / "kick.varek-drum";
    ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(patch_file); }));
    // The value is moved at least 0.4 away from the saved one: 0.1 if it was above 0.5, otherwise
    // 0.9.
    DirectParamSetter().set_parameter_normalized(freq, saved_freq > 0.5f ? 0.1f : 0.9f);

    SidebarWindow loader(patch_file, 3);
    Param& loaded_freq = test::layer_param(loader.h.state(), 0, "OscFreq");
    // The loader shares seed 3, so its OscFreq starts equal to the saved value. It is moved away
    // first so that only a real load brings it back.
    DirectParamSetter().set_parameter_normalized(loaded_freq, saved_freq > 0.5f ? 0.1f : 0.9f);
    loader.click("Ch 1", 1);
    loader.click("Load Preset...");
    ASSERT_TRUE(test::wait_until([&] { return loader.h.state().file_results->size_approx() > 0; }));
    loader.h.gui().frame(loader.body);
    EXPECT_NEAR(loaded_freq.normalized_value(), saved_freq, 1e-6f);
}

// The line under the song row answers the last file action: a failed save
// replaces what an open said, and a good save ends both.
TEST(SongMenuDialogs, AGoodSaveEndsTheNoticeOfAFailedOne) {
    test::TempDir dir;
    // 64 zero bytes make a file that cannot be read as text.
    std::ofstream(dir / "zeros.varek", std::ios::binary) << std::string(64, '\0');
    // The folder does not exist, so a save there fails.
    const auto nowhere = dir / "no folder" / "song";
    // The answers in order are a failed save, the zeros file to open, a failed save, and a save
    // into "song" that works.
    SidebarWindow window(choosing_each({nowhere, dir / "zeros.varek", nowhere, dir / "song"}));
    // The save helper waits for either the written file with no notice or a notice, then draws one
    // frame to show the result.
    const auto save = [&](bool written) {
        window.click(SAVE_SONG_LABEL);
        ASSERT_TRUE(test::wait_until([&] {
            return written
                       ? std::filesystem::exists(dir / "song.varek") && !window.h.state().dialogs->notice()
                       : window.h.state().dialogs->notice().has_value();
        }));
        window.h.gui().frame(window.body);
    };
    const std::string failed = "Save failed: No such file or directory";

    save(false);
    EXPECT_EQ(window.line(), failed);
    EXPECT_NO_THROW(window.h.gui().widget(failed));
    window.open_song();
    // The open's message replaces the failed save's line.
    EXPECT_EQ(window.line(), "Not opened: not a text file");
    save(false);
    EXPECT_EQ(window.line(), failed);
    save(true);
    // A save that works clears the line, and the next frame no longer draws the failure.
    EXPECT_EQ(window.line(), std::nullopt);
    EXPECT_THROW(window.h.gui().widget(failed), std::exception);
}

// A file that cannot be read as text says so, as a file that holds no song
// does, in place of whatever was said before, and on standard error.
TEST(SongMenuDialogs, OpeningAFileThatCannotBeReadSaysWhyInPlaceOfTheNoticeBefore) {
    test::TempDir dir;
    std::ofstream(dir / "zeros.varek", std::ios::binary) << std::string(64, '\0');
    // The last byte is not valid UTF-8.
    std::ofstream(dir / "latin1.varek", std::ios::binary) << "{\"name\": \"caf\xe9\"}";
    std::filesystem::create_directory(dir / "kits");
    // The first answer is a save into a missing folder, which leaves a notice; the remaining four
    // are opened in turn.
    SidebarWindow window(choosing_each({dir / "no folder" / "song", dir / "zeros.varek", dir / "latin1.varek",
                                        dir / "missing.varek", dir / "kits"}));
    const std::string project = test::project_text(window.h.state());

    window.click(SAVE_SONG_LABEL);
    ASSERT_TRUE(test::wait_until([&] { return window.h.state().dialogs->notice().has_value(); }));
    window.open_song();
    EXPECT_EQ(window.line(), "Not opened: not a text file");
    // Opening the zeros file also clears the dialogs' own notice.
    EXPECT_EQ(window.h.state().dialogs->notice(), std::nullopt) << "the older notice went";

    // Each reason starts with the path as chosen, followed by why it could not be read.
    const std::string unread[] = {
        (dir / "latin1.varek").string() + ": not UTF-8 text",
        (dir / "missing.varek").string() + ": No such file or directory",
        (dir / "kits").string() + ": Is a directory",
    };
    for (const std::string& why : unread) {
        testing::internal::CaptureStderr();
        window.open_song();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(window.line(), "Not opened: " + why);
        // The same line goes to standard error with a trailing newline.
        EXPECT_EQ(printed, "Not opened: " + why + "\n");
        window.h.gui().frame(window.body);
        EXPECT_NO_THROW(window.h.gui().widget("Not opened: " + why)) << "under the song row";
    }
    // None of the failed opens changed the project text.
    EXPECT_TRUE(test::project_text(window.h.state()) == project) << "nothing was opened";
}

}  // namespace
}  // namespace varek
