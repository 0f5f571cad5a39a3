#pragma once
// A host's window for embedding tests, on a connection of the host's own: a
// mapped top-level window where it is asked to be (no window manager runs on
// the test server), what a plug-in's editor window becomes a child of. The
// host reads back what the screen shows in it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/gui/rgba_image.h"

// Xlib's own name for a connection, declared here so that this header does
// not bring Xlib's macros (Bool, None, Status...) into every test.
struct _XDisplay;

namespace varek::test {

class X11HostWindow {
public:
    // Needs a display (XvfbDisplay::shared()); ok() false when it fails.
    X11HostWindow(std::uint32_t width, std::uint32_t height, int x = 0, int y = 0);
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    bool ok() const { return window_ != 0; }
    // The window's top-left corner on the screen.
    int x() const { return x_; }
    int y() const { return y_; }
    unsigned long window() const { return window_; }
    _XDisplay* display() const { return display_; }

    // The screen's pixel at (x, y) of the window (children included).
    RgbaPixel pixel(int x, int y) const;
    // Child windows the window holds now.
    int children() const;
    // The size of the first child window (the embedded editor) as the
    // server has it now; 0 x 0 without one.
    std::pair<std::uint32_t, std::uint32_t> child_size() const;
    // The first child window, 0 without one.
    unsigned long child() const;

    // The host hides its window, or shows it again, and the server has done
    // so when these return; the editor's window inside stays as it is (a
    // DAW that hides a plug-in's window instead of closing it).
    void hide();
    void show();

    // Like a GtkSocket: the children's map and size requests come to the
    // host (SubstructureRedirect) instead of being carried out. The host
    // reads them from its connection (`connection_fd` readable) with
    // take_child_requests, true when one waits, and carries out the last
    // of them with serve_child_requests, when it gets to it.
    void redirect_children();
    int connection_fd() const;
    bool take_child_requests();
    void serve_child_requests();

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    // Waiting child requests: a window to map, and a size.
    unsigned long map_request_ = 0;
    unsigned long resize_window_ = 0;
    std::uint32_t resize_width_ = 0;
    std::uint32_t resize_height_ = 0;
    int x_ = 0;
    int y_ = 0;
};

// The pointer moved to screen position (x, y), its left button pressed and
// released with nothing in between (well within a millisecond): one
// xdotool run.
bool xdotool_click(int x, int y);
// Keys typed or pressed through xdotool ("type", "hello" / "key", "ctrl+z").
bool xdotool(const std::vector<std::string>& arguments);

// Threads of this process now.
std::size_t thread_count();
// Open descriptors of this process now.
std::size_t open_fd_count();

}  // namespace varek::test
