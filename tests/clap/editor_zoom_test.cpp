// The instrument's editor embedded by a CLAP host through the loaded library:
// a click on a zoom button of the real window asks the host for a larger
// window, and the editor ends at that size whether the host answers inside
// the request (set_size and get_size before it returns) or later.

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "clap/ext/gui.h"
#include "loaded_plugin.h"
#include "support/editor/instrument_widget_place.h"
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
        const auto* gui = instance.ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE(gui->set_scale(plugin, 1.0));
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = host_window.window();
        ASSERT_TRUE(gui->set_parent(plugin, &window));
        ASSERT_TRUE(gui->show(plugin));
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

}  // namespace
}  // namespace varek::test
