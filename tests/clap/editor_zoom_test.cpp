// The instrument's editor embedded by a CLAP host through the loaded library:
// a click on a zoom button of the real window asks the host for a larger
// window, and the editor ends at that size whether the host answers inside
// the request (set_size and get_size before it returns) or later. With the
// transport rolling and a host that sizes the editor's window itself, late
// and only when its loop idles (as a GTK host's socket does), zooms up and
// down end at the size asked for, and a click lands on what is drawn there.

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "clap/ext/gui.h"
#include "loaded_plugin.h"
#include "support/audio_blocks.h"
#include "support/editor/instrument_widget_place.h"
#include "support/embedded_editor_script.h"
#include "support/gui_run_loop.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek::test {
namespace {

using namespace std::chrono_literals;
using Size = std::pair<std::uint32_t, std::uint32_t>;

bool drawn(RgbaPixel pixel) {
    return pixel.r != 0 || pixel.g != 0 || pixel.b != 0;
}

TEST(ClapEditorZoom, AZoomClickInTheEmbeddedEditorEndsAtTheNewSizeWhetherTheHostAnswersAtOnceOrLater) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    const auto button = instrument_widget_centre("125%##zoom");
    ASSERT_TRUE(button) << "no zoom button drawn";
    // 1520 x 940 points at 125 %.
    const Size zoomed{1900, 1175};
    for (const auto answer : {ResizeAnswer::AtOnce, ResizeAnswer::Later}) {
        SCOPED_TRACE(answer == ResizeAnswer::AtOnce ? "at once" : "later");
        GuiRunLoop loop;
        X11HostWindow host_window(2000, 1200);
        ASSERT_TRUE(host_window.ok());
        LoadedInstance instance;
        const clap_plugin_t* plugin = instance.plugin();
        instance.host().attach_run_loop(loop, plugin);
        instance.host().resize_answer = answer;
        const clap_plugin_gui_t* gui = instance.open_editor(host_window.window());
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(
            loop.run_until([&] { return drawn(host_window.pixel(button->first, button->second)); }, 20s));
        loop.run_for(200ms);  // the window fits its zoom

        ASSERT_TRUE(xdotool_click(button->first, button->second));
        // The host's answer, when it comes later, leaves the window so.
        ASSERT_TRUE(
            loop.run_until([&] { return loop.posted() == 0 && host_window.child_size() == zoomed; }, 20s))
            << host_window.child_size().first << " x " << host_window.child_size().second;
        EXPECT_EQ(instance.host().resize_requests, std::vector<Size>{zoomed});
        // The editor lives on and draws out to its new corner.
        EXPECT_TRUE(loop.run_until([&] { return drawn(host_window.pixel(1890, 1165)); }, 20s));
        Size size;
        EXPECT_TRUE(gui->get_size(plugin, &size.first, &size.second));
        EXPECT_EQ(size, zoomed);
        gui->destroy(plugin);
        EXPECT_EQ(host_window.children(), 0);
    }
}

TEST(ClapEditorZoom, ZoomsWhileTheSongPlaysEndAtTheSizeAskedForAndClicksLandOnWhatIsDrawn) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    GuiRunLoop loop;
    X11HostWindow host_window(2000, 1200);
    ASSERT_TRUE(host_window.ok());
    const IdleSocketHost socket(loop, host_window);
    LoadedInstance instance;
    const clap_plugin_t* plugin = instance.plugin();
    instance.host().attach_run_loop(loop, plugin);
    instance.host().resize_answer = ResizeAnswer::Later;
    const clap_plugin_gui_t* gui = instance.open_editor(host_window.window());
    ASSERT_NE(gui, nullptr);
    // The sequencer follows the host's transport.
    instance.set_param("host_sync", 1.0);
    ASSERT_TRUE(instance.start(48000.0, 512));
    {
        // A fast song: a step to draw about every 30 ms.
        constexpr double tempo = 500.0;
        double beats = 0.0;
        const AudioBlocks rolling(10667us, [&] {
            const clap_event_transport_t transport = clap_transport(true, tempo, beats);
            instance.run(512, &transport);
            beats += 512.0 / 48000.0 * tempo / 60.0;
        });
        zoom_up_and_down(loop, host_window, socket, [&] {
            Size size;
            gui->get_size(plugin, &size.first, &size.second);
            return size;
        });
        // Each click asked for what its button says: it landed on the button drawn there.
        EXPECT_EQ(instance.host().resize_requests,
                  (std::vector<Size>{{1900, 1175}, {1520, 940}, {1900, 1175}, {1520, 940}}));
    }
    instance.stop();
    gui->destroy(plugin);
}

}  // namespace
}  // namespace varek::test
