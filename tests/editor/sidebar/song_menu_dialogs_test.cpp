// The song row and a channel's menu with their dialogs answered by a fake
// dialog program: what is written is what opens again, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/dialogs/file_dialog.h"
#include "editor/sidebar/sidebar_panel.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "editor/sidebar/song_file_menu.h"
#include "io/midi_export.h"
#include "support/editor/editor_harness.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every dialog chooses `path`.
test::EditorHarness::Options choosing(const std::filesystem::path& path, std::uint64_t kit_seed) {
    test::EditorHarness::Options options;
    options.kit_seed = kit_seed;
    options.services.file_dialog = [path](const DialogRequest&, const WorkerThreads&) {
        return DialogAnswer{DialogAnswer::Outcome::Chosen, path, {}};
    };
    return options;
}

struct SidebarWindow {
    test::EditorHarness h;
    std::size_t selected = 0;
    std::function<void()> body =
        h.panel_body([this](EditorContext& ui) { sidebar_panel(ui, h.state(), h.setter(), selected); });

    SidebarWindow(const std::filesystem::path& path, std::uint64_t kit_seed) : h(choosing(path, kit_seed)) {
        h.gui().frame(body);
    }
    void click(std::string_view label, int button = 0) { h.gui().click(label, body, button); }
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
    ASSERT_TRUE(test::wait_until([&] { return read_file(written) == saved; }));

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
    DirectParamSetter().set_parameter_normalized(freq, saved_freq > 0.5f ? 0.1f : 0.9f);

    SidebarWindow loader(patch_file, 3);
    Param& loaded_freq = test::layer_param(loader.h.state(), 0, "OscFreq");
    DirectParamSetter().set_parameter_normalized(loaded_freq, saved_freq > 0.5f ? 0.1f : 0.9f);
    loader.click("Ch 1", 1);
    loader.click("Load Preset...");
    ASSERT_TRUE(test::wait_until([&] { return loader.h.state().file_results->size_approx() > 0; }));
    loader.h.gui().frame(loader.body);
    EXPECT_NEAR(loaded_freq.normalized_value(), saved_freq, 1e-6f);
}

}  // namespace
}  // namespace varek
