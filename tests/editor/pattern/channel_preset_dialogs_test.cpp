// The pattern toolbar's channel-preset buttons through the real dialog runner,
// with a stand-in for zenity first on PATH that notes its arguments and
// answers with a path: Save writes layer A of the selected channel, Load
// puts it back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/actions/patch_file_actions.h"
#include "editor/pattern/pattern_editor_panel.h"
#include "editor/sidebar/sidebar_panel.h"
#include "editor/sidebar/sidebar_test_support.h"
#include "support/editor/editor_harness.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek::channel_preset_dialogs_test {
namespace {

constexpr const char* LOAD_BUTTON = "\xF0\x9F\x93\x82";  // 📂
constexpr const char* SAVE_BUTTON = "\xF0\x9F\x92\xBE";  // 💾

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A zenity that appends its arguments to `log` (one call per line) and
// picks `save_as` in a save dialog, `open` in an open dialog.
void write_zenity(const std::filesystem::path& folder, const std::filesystem::path& log,
                  const std::filesystem::path& save_as, const std::filesystem::path& open) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "zenity";
    std::ofstream(program) << "#!/bin/sh\n"
                           << "printf '%s ' \"$@\" >> '" << log.string() << "'\n"
                           << "printf '\\n' >> '" << log.string() << "'\n"
                           << "for a in \"$@\"; do\n"
                           << "  if [ \"$a\" = --save ]; then printf '%s\\n' '" << save_as.string()
                           << "'; exit 0; fi\n"
                           << "done\n"
                           << "printf '%s\\n' '" << open.string() << "'\n";
    ::chmod(program.c_str(), 0755);
}

test::EditorHarness::Options with_system_dialogs() {
    test::EditorHarness::Options options;
    options.kit_seed = 5;
    options.services.file_dialog = run_system_dialog;
    return options;
}

TEST(ChannelPresetButtons, SaveAndLoadGoThroughTheDialogProgramAndRestoreLayerA) {
    test::TempDir dir;
    const auto log = dir / "calls";
    const auto saved = dir / "snare.varek-drum";
    write_zenity(dir / "bin", log, dir / "snare", saved);
    test::ScopedEnv path("PATH", (dir / "bin").string());

    test::EditorHarness h(with_system_dialogs());
    std::size_t channel = 2;
    // The toolbar, then what the sidebar does with an opened file.
    auto body = h.panel_body([&](EditorContext& ui) {
        pattern_editor_panel(ui, h.state(), h.setter(), channel);
        apply_file_results(ui, h.state(), h.setter());
    });
    h.gui().frame(body);

    Param& freq = test::layer_param(h.state(), channel, "OscFreq");
    Param& freq_b = test::layer_param(h.state(), channel, "OscFreq", true);
    const float saved_freq = freq.normalized_value();
    DirectParamSetter().set_parameter_normalized(freq_b, saved_freq > 0.5f ? 0.05f : 0.95f);
    const std::string layer_a = channel_patch_text(h.state(), channel);

    h.gui().click(SAVE_BUTTON, body);
    ASSERT_TRUE(test::wait_until([&] { return read_file(saved) == layer_a; })) << read_file(saved);
    EXPECT_NE(read_file(log).find("--file-selection --save"), std::string::npos) << read_file(log);

    DirectParamSetter().set_parameter_normalized(freq, saved_freq > 0.5f ? 0.1f : 0.9f);
    const float changed = freq.normalized_value();
    Param& other = test::layer_param(h.state(), 0, "OscFreq");
    const float other_before = other.normalized_value();

    h.gui().click(LOAD_BUTTON, body);
    ASSERT_TRUE(test::wait_until([&] {
        h.gui().frame(body);
        return freq.normalized_value() != changed;
    }));
    EXPECT_NEAR(freq.normalized_value(), saved_freq, 1e-6f);
    EXPECT_EQ(other.normalized_value(), other_before) << "only the selected channel loads";
    EXPECT_TRUE(channel_patch_text(h.state(), channel) == layer_a);
    // Two calls of the dialog program: the save, then an open.
    const std::string calls = read_file(log);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2) << calls;
    EXPECT_EQ(calls.substr(calls.find('\n') + 1).find("--save"), std::string::npos) << calls;
}

}  // namespace
}  // namespace varek::channel_preset_dialogs_test
