// Pictures of the sidebar: the channel list with its switches in every
// state, a channel's menu, a rename in progress, a refused and an unreadable
// file's line, the samples of a restored state that were not found, and a
// long channel name in the window's opening size.
// The editor is shown at zoom 1 in a window of the whole layout, so the
// sidebar's small glyphs are drawn at their own size.

#include <functional>
#include <memory>
#include <mutex>

#include "editor/build_editor.h"
#include "editor/sidebar/channel_rename.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"
#include "support/wait_until.h"

namespace varek::gallery {
namespace {

struct SidebarInstrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    SidebarInstrument() {
        EditorWindowState& window = plugin.params->editor_window_state;
        window.width.store(1520);
        window.height.store(940);
        editor_state([](EditorState& s) {
            *s.ui_scale->lock() = 1.0f;
            s.auto_scale_off->store(true);
            s.channel_names->lock()->names[0] = "Kick";
            s.channel_names->lock()->names[2] = "Open Hat";
            (*s.channel_mute)[1] = true;
            (*s.channel_solo)[2] = true;
            // The clip button's five looks: playing, queued to stop,
            // stopped, queued to start.
            (*s.channel_queued)[3] = 2;
            (*s.channel_enabled)[4] = false;
            (*s.channel_enabled)[5] = false;
            (*s.channel_queued)[5] = 1;
        });
    }
    void editor_state(const std::function<void(EditorState&)>& change) {
        static_cast<VarekEditor&>(*editor).with_state(change);
    }
    GuiMemory& memory() { return static_cast<VarekEditor&>(*editor).memory(); }
};

}  // namespace

GALLERY_SCENE(sidebar_channels) {
    SidebarInstrument instrument;
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("sidebar-channels");
}

GALLERY_SCENE(sidebar_menu_and_rename) {
    SidebarInstrument instrument;
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    // Right-click on the name of channel 3.
    stage.click(64.f, 294.f, 1);
    stage.frames(2);
    stage.picture("sidebar-channel-menu");
    start_rename(instrument.memory(), 4, "Ch 5");
    stage.click(700.f, 500.f);
    stage.frames(3);
    stage.picture("sidebar-rename");
}

GALLERY_SCENE(sidebar_refused_file) {
    SidebarInstrument instrument;
    auto window = stage.open(*instrument.editor);
    instrument.editor_state([&](EditorState& s) {
        show_sidebar_message(instrument.memory(), s, "Not opened: no song or preset settings found");
    });
    stage.frames(2);
    stage.picture("sidebar-refused-file");
    // A file that could not be read names itself, wrapped to the sidebar.
    instrument.editor_state([&](EditorState& s) {
        show_sidebar_message(instrument.memory(), s,
                             "Not opened: /home/musician/songs/old beat.varek: No such file or directory");
    });
    stage.frames(2);
    stage.picture("sidebar-unreadable-file");
}

// A restored state whose samples are gone: each file named, under the song row.
GALLERY_SCENE(sidebar_missing_samples) {
    SidebarInstrument instrument;
    {
        SamplePaths& paths = *instrument.plugin.params->sample_paths;
        std::lock_guard lock(paths.mutex);
        paths.paths[0] = "/home/musician/kits/808/kick long.wav";
        paths.paths[3] = "/home/musician/kits/808/snare.flac";
        paths.paths[9] = "/media/usb/one-shots/clap 04.wav";
    }
    instrument.plugin.load_sample_files();
    test::wait_until([&] { return instrument.plugin.sample_loader->idle(); });
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("sidebar-missing-samples");
}

// A name longer than its button, at the window's opening size and 100 %:
// elided inside the sidebar, whole in the hover text.
GALLERY_SCENE(sidebar_long_name) {
    SidebarInstrument instrument;
    EditorWindowState& size = instrument.plugin.params->editor_window_state;
    size.width.store(1080);
    size.height.store(664);
    instrument.editor_state(
        [](EditorState& s) { s.channel_names->lock()->names[1] = "Tr\xC3\xA8s Long Percussion Name"; });
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("sidebar-long-name");
    // Its button lies halfway between channel 1's and channel 3's.
    const std::optional<WidgetRecord> first = stage.find("Kick###channel_name1");
    const std::optional<WidgetRecord> third = stage.find("Open Hat###channel_name3");
    if (first && third) {
        stage.move(first->centre().x, (first->centre().y + third->centre().y) * 0.5f);
        stage.frames(40);  // the hover text waits a moment
        stage.picture("sidebar-long-name-hover");
    }
}

}  // namespace varek::gallery
