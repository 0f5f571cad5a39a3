// The program's window on a private X server: the display's scale reaches
// the child, the window has the plug-in's name and the editor's size times
// that scale, shows the editor, and closing it (or SIGINT or SIGTERM) ends
// the program with status 0.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "standalone_program.h"
#include "support/wait_until.h"
#include "support/xvfb_display.h"

// Xlib after GoogleTest: its macros (None, Bool) would clash with names there.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace varek::test {
namespace {

const std::string TITLE = "VAReK Drum Synth";

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The display's resource database ("Xft.dpi: 120"), as xrdb would set it.
void set_resources(Display* display, const std::string& resources) {
    const Atom property = XInternAtom(display, "RESOURCE_MANAGER", False);
    XChangeProperty(display, DefaultRootWindow(display), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
    XSync(display, False);
}

void clear_resources(Display* display) {
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "RESOURCE_MANAGER", False));
    XSync(display, False);
}

// The top-level window called `title`, or 0.
::Window find_window(Display* display, const std::string& title) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

struct Geometry {
    int x = -1, y = -1;
    unsigned width = 0, height = 0;
};

Geometry geometry_of(Display* display, ::Window window) {
    Geometry g;
    ::Window root = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(display, window, &root, &g.x, &g.y, &g.width, &g.height, &border, &depth);
    return g;
}

struct Picture {
    double window_fill = 0.0;  // share of the editor's window fill (11, 13, 18)
    double panel_fill = 0.0;   // share of its panel fill (19, 22, 31)
};

// What the window shows now.
Picture look_at(Display* display, ::Window window, const Geometry& g) {
    Picture picture;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return picture;
    XImage* image = XGetImage(display, window, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    std::size_t window_fill = 0, panel = 0, all = 0;
    auto near = [](unsigned long pixel, int r, int g, int b) {
        return std::abs(int((pixel >> 16) & 0xff) - r) <= 3 && std::abs(int((pixel >> 8) & 0xff) - g) <= 3 &&
               std::abs(int(pixel & 0xff) - b) <= 3;
    };
    for (unsigned y = 0; y < g.height; y += 2) {
        for (unsigned x = 0; x < g.width; x += 2) {
            const unsigned long pixel = XGetPixel(image, int(x), int(y));
            window_fill += near(pixel, 11, 13, 18) ? 1 : 0;
            panel += near(pixel, 19, 22, 31) ? 1 : 0;
            ++all;
        }
    }
    picture.window_fill = double(window_fill) / double(all);
    picture.panel_fill = double(panel) / double(all);
    XDestroyImage(image);
    return picture;
}

void ask_to_close(Display* display, ::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// The window goes while the test looks at it: a failed request is no failure.
int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}

TEST(WindowProgram, TheDisplaysScaleSizesTheEditorsWindowWhichEndsTheProgramWhenClosed) {
    XvfbDisplay& xvfb = XvfbDisplay::shared();
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    DisplayPtr display(XOpenDisplay(xvfb.name().c_str()));
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(ignore_x_errors);

    enum class Ending { CloseButton, Terminate, Interrupt };
    struct Case {
        std::string resources;  // the display's Xft.dpi
        std::vector<std::string> args;
        std::string scale;  // the child's --dpi-scale
        unsigned width, height;
        Ending ending;
    };
    // 1080 x 664 points times the scale, halves rounded away from zero.
    const Case cases[] = {
        {"Xft.dpi:\t120\n", {"-b", "dummy"}, "1.25", 1350, 830, Ending::CloseButton},
        {"", {"-b", "dummy"}, "1", 1080, 664, Ending::Terminate},
        {"Xft.dpi: 96\n", {"--dpi-scale", "1.5", "-b", "dummy"}, "1.5", 1620, 996, Ending::Interrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        if (c.resources.empty()) {
            clear_resources(display.get());
        } else {
            set_resources(display.get(), c.resources);
        }
        TempDir dir;
        EnvironmentChanges env = quiet_environment();
        env["DISPLAY"] = xvfb.name();
        // Mesa loads its GL driver with the window and unloads it when the
        // window closes; LeakSanitizer then counts the driver's caches as
        // lost (unsymbolised, in a library that is gone). Leaks of the
        // program itself are checked by the tests that run it without a window.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        env["LSAN_OPTIONS"] = std::string(lsan != nullptr ? lsan : "") + ":detect_leaks=0";
        ChildProcess parent(STANDALONE, c.args, env, dir.path());

        ::Window window = 0;
        ASSERT_TRUE(wait_until([&] { return (window = find_window(display.get(), TITLE)) != 0; }, 120000ms))
            << parent.standard_error();
        const auto children = children_of(parent.pid());
        ASSERT_EQ(children.size(), 1u);
        const auto child_args = process_arguments(children[0]);
        const auto scale_at = std::find(child_args.begin(), child_args.end(), "--dpi-scale");
        ASSERT_NE(scale_at, child_args.end());
        EXPECT_EQ(*(scale_at + 1), c.scale);

        Geometry g;
        wait_until(
            [&] {
                g = geometry_of(display.get(), window);
                return g.width == c.width && g.height == c.height;
            },
            60000ms);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);

        // The editor draws: its panels on the window's fill.
        Picture picture;
        wait_until(
            [&] {
                picture = look_at(display.get(), window, g);
                return picture.window_fill > 0.05 && picture.panel_fill > 0.05;
            },
            60000ms);
        EXPECT_GT(picture.window_fill, 0.05);
        EXPECT_GT(picture.panel_fill, 0.05);

        switch (c.ending) {
            case Ending::CloseButton:
                ask_to_close(display.get(), window);
                break;
            case Ending::Terminate:
                parent.signal(SIGTERM);
                break;
            case Ending::Interrupt:
                parent.signal(SIGINT);
                break;
        }
        EXPECT_EQ(parent.wait(), 0) << parent.standard_error();
        EXPECT_EQ(find_window(display.get(), TITLE), 0u);
    }
    clear_resources(display.get());
}

}  // namespace
}  // namespace varek::test
