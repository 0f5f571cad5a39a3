// How large a window may be where it is: the monitor holding it, the work
// area the window manager leaves, the frame around it and the host's scale;
// and the same asked of a real X server about the shell's window.

#include "framework/gui/screen_room.h"

#include <gtest/gtest.h>

#include "framework/gui/editor_shell.h"
#include "support/placeholder_editor.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

// Xlib after GoogleTest: its macros (None, Bool) would clash with names there.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace varek::screen_room_test {
namespace {

constexpr ScreenRect FULL_HD{0, 0, 1920, 1200};

TEST(ScreenRoom, TheMonitorUnderTheWindowsCentreElseTheOneItOverlapsMost) {
    // A 1920 x 1200 monitor left of a 2560 x 1440 one, their tops aligned.
    const std::vector<ScreenRect> monitors{{0, 0, 1920, 1200}, {1920, 0, 2560, 1440}};
    const ScreenRect screen{0, 0, 4480, 1440};
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect monitor;
    };
    const Case cases[] = {
        {"on the left", {100, 100, 1080, 664}, monitors[0]},
        {"on the right", {2000, 100, 1080, 664}, monitors[1]},
        {"across, centre on the right", {1500, 100, 1080, 664}, monitors[1]},
        // Below the left monitor's foot, beside the right one's: the centre
        // is on neither; the right one holds more of it.
        {"centre in the gap", {1500, 1150, 500, 400}, monitors[1]},
        {"off every monitor", {-5000, -5000, 10, 10}, monitors[0]},
    };
    for (const Case& c : cases) EXPECT_EQ(monitor_holding(c.window, monitors, screen), c.monitor) << c.what;
    EXPECT_EQ(monitor_holding(cases[0].window, {}, screen), screen);
}

TEST(ScreenRoom, PanelsTheFrameAndTheHostsScaleTakeTheirShare) {
    struct Case {
        const char* what;
        std::optional<ScreenRect> work_area;
        FrameExtents frame;
        double host_scale;
        WindowRoom room;
    };
    const Case cases[] = {
        {"the bare screen", std::nullopt, {}, 1.0, {1920, 1200}},
        // A 32-pixel panel on top and a 28-pixel title bar with 2-pixel borders.
        {"a panel and a frame", ScreenRect{0, 32, 1920, 1168}, {2, 2, 28, 2}, 1.0, {1916, 1138}},
        {"at twice the scale", ScreenRect{0, 32, 1920, 1168}, {2, 2, 28, 2}, 2.0, {958, 569}},
        // A work area spanning two monitors (as window managers publish it)
        // counts only where it covers this one.
        {"a wide work area", ScreenRect{0, 0, 4480, 1400}, {}, 1.0, {1920, 1200}},
        {"a work area elsewhere", ScreenRect{3000, 0, 100, 100}, {}, 1.0, {1920, 1200}},
        {"a frame larger than the screen", std::nullopt, {0, 0, 1300, 0}, 1.0, {1920, 0}},
    };
    for (const Case& c : cases) {
        ScreenFacts facts;
        facts.screen = FULL_HD;
        facts.work_area = c.work_area;
        facts.window = {100, 100, 1080, 664};
        facts.frame = c.frame;
        EXPECT_EQ(room_for_window(facts, c.host_scale), c.room) << c.what;
    }
}

struct NoSetter final : ParamSetter {
    void begin_set_parameter(Param&) override {}
    void set_parameter_normalized(Param&, float) override {}
    void end_set_parameter(Param&) override {}
};

// Sets (or, with no values, deletes) a CARDINAL[] property on `window` of
// our own connection to the test's X server.
void set_cardinals(Display* display, ::Window window, const char* name, std::vector<long> values) {
    const Atom property = XInternAtom(display, name, False);
    if (values.empty()) {
        XDeleteProperty(display, window, property);
    } else {
        XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
    }
    XSync(display, False);
}

// The test's X server is 3000 x 1400 and has no window manager: the window
// has the whole screen until the properties a window manager would publish
// say otherwise.
TEST(ScreenRoom, TheShellAsksTheXServerAndTheWindowManagersProperties) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const ::Window root = DefaultRootWindow(display);

    test::PlaceholderEditor editor;
    NoSetter setter;
    EditorShell shell(editor, setter);
    EXPECT_EQ(shell.room_for_window(), std::nullopt) << "no window yet";
    std::string error;
    ASSERT_TRUE(shell.open_top_level("room", error)) << error;
    shell.show();
    EXPECT_EQ(shell.room_for_window(), (WindowRoom{3000, 1400}));

    set_cardinals(display, root, "_NET_WORKAREA", {0, 0, 3000, 1400, 0, 40, 3000, 1320});
    set_cardinals(display, root, "_NET_CURRENT_DESKTOP", {1});
    set_cardinals(display, ::Window(shell.x11_window()), "_NET_FRAME_EXTENTS", {2, 2, 28, 2});
    shell.set_host_scale(2.0);  // the room is asked again at a new scale
    EXPECT_EQ(shell.room_for_window(), (WindowRoom{1498, 645}));

    // Embedded, the frame is the one around the host's window.
    shell.close();
    EXPECT_EQ(shell.room_for_window(), std::nullopt);
    test::X11HostWindow host(1080, 664, 200, 100);
    ASSERT_TRUE(host.ok());
    set_cardinals(display, ::Window(host.window()), "_NET_FRAME_EXTENTS", {5, 5, 35, 5});
    shell.set_host_scale(1.0);
    ASSERT_TRUE(shell.open_embedded(host.window(), error)) << error;
    shell.show();
    EXPECT_EQ(shell.room_for_window(), (WindowRoom{2990, 1280}));

    set_cardinals(display, root, "_NET_WORKAREA", {});
    set_cardinals(display, root, "_NET_CURRENT_DESKTOP", {});
    shell.close();
    XCloseDisplay(display);
}

}  // namespace
}  // namespace varek::screen_room_test
