// The instrument's editor embedded by a VST3 host through the loaded bundle:
// a click on a zoom button of the real window asks the host's frame for a
// larger view, and the editor ends at that size whether the host answers
// with onSize inside resizeView or later. With the transport rolling and a
// host that sizes the view's window itself, late and only when its loop
// idles (as a GTK host's socket does), zooms up and down end at the size
// asked for, and a click lands on what is drawn there.

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "loaded_vst3.h"
#include "support/audio_blocks.h"
#include "support/editor/instrument_widget_place.h"
#include "support/embedded_editor_script.h"
#include "support/gui_run_loop.h"
#include "support/vst3_gui_host.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek::test {
namespace {

using namespace std::chrono_literals;

bool drawn(RgbaPixel pixel) {
    return pixel.r != 0 || pixel.g != 0 || pixel.b != 0;
}

TEST(Vst3EditorZoom, AZoomClickInTheEmbeddedEditorEndsAtTheNewSizeWhetherTheHostAnswersAtOnceOrLater) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    const auto button = instrument_widget_centre("125%##zoom");
    ASSERT_TRUE(button) << "no zoom button drawn";
    // 1520 x 940 points at 125 %.
    const std::pair<std::int32_t, std::int32_t> zoomed{1900, 1175};
    for (const auto answer : {ResizeAnswer::AtOnce, ResizeAnswer::Later}) {
        SCOPED_TRACE(answer == ResizeAnswer::AtOnce ? "at once" : "later");
        GuiRunLoop loop;
        Vst3HostFrame frame(loop);
        frame.resize_answer = answer;
        X11HostWindow host_window(2000, 1200);
        ASSERT_TRUE(host_window.ok());
        LoadedVst3Instance instance;
        Vst3Ref<v3_plugin_view> view = instance.attach_editor(frame.frame(), host_window.window());
        ASSERT_TRUE(view);
        ASSERT_TRUE(
            loop.run_until([&] { return drawn(host_window.pixel(button->first, button->second)); }, 20s));
        loop.run_for(200ms);  // the window fits its zoom

        ASSERT_TRUE(xdotool_click(button->first, button->second));
        const std::pair<std::uint32_t, std::uint32_t> child{std::uint32_t(zoomed.first),
                                                            std::uint32_t(zoomed.second)};
        // The host's answer, when it comes later, leaves the window so.
        ASSERT_TRUE(
            loop.run_until([&] { return loop.posted() == 0 && host_window.child_size() == child; }, 20s))
            << host_window.child_size().first << " x " << host_window.child_size().second;
        EXPECT_EQ(frame.resize_requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{zoomed}));
        // The editor lives on and draws out to its new corner.
        EXPECT_TRUE(loop.run_until([&] { return drawn(host_window.pixel(1890, 1165)); }, 20s));
        v3_view_rect size{};
        EXPECT_EQ(view->get_size(view.get(), &size), V3_OK);
        EXPECT_EQ(std::pair(size.right - size.left, size.bottom - size.top), zoomed);
        EXPECT_EQ(view->removed(view.get()), V3_OK);
        view->set_frame(view.get(), nullptr);
        EXPECT_EQ(host_window.children(), 0);
    }
}

TEST(Vst3EditorZoom, ZoomsWhileTheSongPlaysEndAtTheSizeAskedForAndClicksLandOnWhatIsDrawn) {
    ASSERT_TRUE(XvfbDisplay::shared().ok()) << XvfbDisplay::shared().error();
    GuiRunLoop loop;
    Vst3HostFrame frame(loop);
    frame.resize_answer = ResizeAnswer::Later;
    X11HostWindow host_window(2000, 1200);
    ASSERT_TRUE(host_window.ok());
    const IdleSocketHost socket(loop, host_window);
    LoadedVst3Instance instance;
    // The sequencer follows the host's transport.
    instance.set_param("host_sync", 1.0);
    Vst3Ref<v3_plugin_view> view = instance.attach_editor(frame.frame(), host_window.window());
    ASSERT_TRUE(view);
    ASSERT_TRUE(instance.start(48000.0, 512));
    {
        // A fast song: a step to draw about every 30 ms.
        Vst3Timeline timeline{48000.0, 500.0};
        const AudioBlocks rolling(10667us, [&] {
            v3_process_context context = timeline.next(512);
            instance.run(512, &context);
        });
        zoom_up_and_down(loop, host_window, socket, [&] {
            v3_view_rect rect{};
            view->get_size(view.get(), &rect);
            return std::pair(std::uint32_t(rect.right - rect.left), std::uint32_t(rect.bottom - rect.top));
        });
        // Each click asked for what its button says: it landed on the button drawn there.
        EXPECT_EQ(frame.resize_requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                             {1900, 1175}, {1520, 940}, {1900, 1175}, {1520, 940}}));
    }
    instance.stop();
    EXPECT_EQ(view->removed(view.get()), V3_OK);
    view->set_frame(view.get(), nullptr);
}

}  // namespace
}  // namespace varek::test
