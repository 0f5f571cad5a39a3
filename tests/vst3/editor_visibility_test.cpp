// The instrument's editor embedded by a VST3 host through the loaded bundle
// while the host's transport rolls, so that the sequencer's steps give the
// editor something new to draw all the time: a host that hides its own
// window around the view and keeps the view attached (as a DAW that keeps a
// closed plug-in window) gets no frames until it shows the window again, and
// then one at the next tick of its run loop's timer.

#include <gtest/gtest.h>

#include <chrono>

#include "loaded_vst3.h"
#include "support/audio_blocks.h"
#include "support/dlopen_host/swap_count.h"
#include "support/embedded_editor_script.h"
#include "support/gui_run_loop.h"
#include "support/vst3_gui_host.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek::test {
namespace {

using namespace std::chrono_literals;

TEST(Vst3EditorVisibility, AViewInAWindowTheHostHidesDrawsNothingWhileTheSongPlaysAndDrawsAtOnceWhenShown) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    GuiRunLoop loop;
    Vst3HostFrame frame(loop);
    X11HostWindow host_window(1200, 800);
    ASSERT_TRUE(host_window.ok());
    LoadedVst3Instance instance;
    // The sequencer follows the host's transport.
    instance.set_param("host_sync", 1.0);
    Vst3Ref<v3_plugin_view> view = instance.attach_editor(frame.frame(), host_window.window());
    ASSERT_TRUE(view);
    const unsigned long editor = host_window.child();
    ASSERT_NE(editor, 0u);

    ASSERT_TRUE(instance.start(48000.0, 512));
    {
        Vst3Timeline timeline{48000.0};
        const AudioBlocks rolling(10667us, [&] {
            v3_process_context context = timeline.next(512);
            instance.run(512, &context);
        });
        expect_hidden_host_window_draws_nothing(loop, host_window, [&] { return swaps_of(editor); });
        EXPECT_GT(rolling.blocks(), 100u);
    }
    instance.stop();
    EXPECT_EQ(view->removed(view.get()), V3_OK);
    view->set_frame(view.get(), nullptr);
}

}  // namespace
}  // namespace varek::test
