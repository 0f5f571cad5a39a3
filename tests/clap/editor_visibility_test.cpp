// The instrument's editor embedded by a CLAP host through the loaded library
// while the host's transport rolls, so that the sequencer's steps give the
// editor something new to draw all the time: a host that hides its own
// window around the editor's (without the gui's hide, as a DAW that keeps a
// closed plug-in window) gets no frames until it shows the window again, and
// then one at the next tick of its timer.

#include <gtest/gtest.h>

#include <chrono>

#include "clap/ext/gui.h"
#include "loaded_plugin.h"
#include "support/audio_blocks.h"
#include "support/dlopen_host/swap_count.h"
#include "support/embedded_editor_script.h"
#include "support/gui_run_loop.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek::test {
namespace {

using namespace std::chrono_literals;

TEST(ClapEditorVisibility,
     AnEditorInAWindowTheHostHidesDrawsNothingWhileTheSongPlaysAndDrawsAtOnceWhenShown) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    GuiRunLoop loop;
    X11HostWindow host_window(1200, 800);
    ASSERT_TRUE(host_window.ok());
    LoadedInstance instance;
    const clap_plugin_t* plugin = instance.plugin();
    instance.host().attach_run_loop(loop, plugin);
    const clap_plugin_gui_t* gui = instance.open_editor(host_window.window());
    ASSERT_NE(gui, nullptr);
    const unsigned long editor = host_window.child();
    ASSERT_NE(editor, 0u);

    // The sequencer follows the host's transport.
    instance.set_param("host_sync", 1.0);
    ASSERT_TRUE(instance.start(48000.0, 512));
    {
        // 120 BPM: two beats a second, a block every 10.7 ms.
        double beats = 0.0;
        const AudioBlocks rolling(10667us, [&] {
            const clap_event_transport_t transport = clap_transport(true, 120.0, beats);
            instance.run(512, &transport);
            beats += 512.0 / 48000.0 * 2.0;
        });
        expect_hidden_host_window_draws_nothing(loop, host_window, [&] { return swaps_of(editor); });
        EXPECT_GT(rolling.blocks(), 100u);
    }
    instance.stop();
    gui->destroy(plugin);
}

}  // namespace
}  // namespace varek::test
