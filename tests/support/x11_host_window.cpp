/*
 * Opens its own Xlib connection to the shared Xvfb server, creates and maps a top-level window,
 * and waits for the server to confirm the map before the window counts as usable. Tests then query
 * that window: pixels are read back through XGetImage, and child windows are listed with
 * XQueryTree. After redirect_children, a child's map and resize requests arrive as events instead
 * of taking effect. take_child_requests drains the connection and keeps only the latest request of
 * each kind. serve_child_requests then carries them out, but only if the requesting window is
 * still the first child.
 */
#include "support/x11_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "support/xvfb_display.h"

namespace varek::test {

// When the server is missing or the connection fails, display_ stays null and window_ stays 0, so
// ok() is false and the destructor does nothing.
X11HostWindow::X11HostWindow(std::uint32_t width, std::uint32_t height, int x, int y) : x_(x), y_(y) {
    if (!XvfbDisplay::shared().ok()) return;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, screen);
    // StructureNotifyMask is what makes the server send MapNotify for this window, which the wait
    // below looks for.
    attributes.event_mask = StructureNotifyMask;
    const ::Window window =
        XCreateWindow(display_, RootWindow(display_, screen), x, y, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display_, window);
    XFlush(display_);
    // Wait (bounded) until the server shows the window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        XEvent event;
        // XCheckTypedWindowEvent does not block, and window_ is set only once MapNotify arrives,
        // so ok() means the server has actually mapped the window.
        if (XCheckTypedWindowEvent(display_, window, MapNotify, &event)) {
            window_ = window;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        // Sleeps until the connection has data or the remaining time runs out, instead of
        // spinning; with 4 s left the poll timeout is 4000 ms.
        poll(&descriptor, 1, int(left.count()));
    }
}

X11HostWindow::~X11HostWindow() {
    if (display_ == nullptr) return;
    if (window_ != 0) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

RgbaPixel X11HostWindow::pixel(int x, int y) const {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    const unsigned long value = XGetPixel(image, 0, 0);
    // Shifts the mask right to its lowest set bit, then takes 8 bits from there: with a red mask
    // of 0xFF0000 the shift is 16, so the value 0x336699 gives red 0x33.
    auto channel = [&](unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return std::uint8_t((value >> shift) & 0xFF);
    };
    const RgbaPixel pixel{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask),
                          255};
    XDestroyImage(image);
    return pixel;
}

int X11HostWindow::children() const {
    ::Window root = 0, parent = 0;
    ::Window* list = nullptr;
    unsigned count = 0;
    // A failed query gives -1, which a test can tell apart from 0 children.
    if (!XQueryTree(display_, window_, &root, &parent, &list, &count)) return -1;
    if (list != nullptr) XFree(list);
    return int(count);
}

std::pair<std::uint32_t, std::uint32_t> X11HostWindow::child_size() const {
    ::Window root = 0, parent = 0;
    ::Window* list = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window_, &root, &parent, &list, &count)) return {0, 0};
    std::pair<std::uint32_t, std::uint32_t> size{0, 0};
    XWindowAttributes attributes{};
    // XGetWindowAttributes asks the server, so the size is current even after a redirected resize;
    // with no children the result stays {0, 0}.
    if (count > 0 && XGetWindowAttributes(display_, list[0], &attributes)) {
        size = {std::uint32_t(attributes.width), std::uint32_t(attributes.height)};
    }
    if (list != nullptr) XFree(list);
    return size;
}

unsigned long X11HostWindow::child() const {
    ::Window root = 0, parent = 0;
    ::Window* list = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window_, &root, &parent, &list, &count)) return 0;
    const ::Window first = count > 0 ? list[0] : 0;
    if (list != nullptr) XFree(list);
    return first;
}

void X11HostWindow::hide() {
    XUnmapWindow(display_, window_);
    // XSync waits until the server has processed the request, which is why hide and show are
    // already done when they return.
    XSync(display_, False);
}

void X11HostWindow::show() {
    XMapWindow(display_, window_);
    XSync(display_, False);
}

void X11HostWindow::redirect_children() {
    // Replaces the window's event mask: StructureNotifyMask stays, and SubstructureRedirectMask
    // turns a child's map or resize into MapRequest or ConfigureRequest events here instead.
    XSelectInput(display_, window_, StructureNotifyMask | SubstructureRedirectMask);
    XSync(display_, False);
}

int X11HostWindow::connection_fd() const {
    return ConnectionNumber(display_);
}

bool X11HostWindow::take_child_requests() {
    // XPending counts queued events without blocking; each later request overwrites an earlier
    // one, so only the latest map and the latest size survive.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapRequest) {
            map_request_ = event.xmaprequest.window;
        } else if (event.type == ConfigureRequest &&
                   (event.xconfigurerequest.value_mask & (CWWidth | CWHeight)) != 0) {
            resize_window_ = event.xconfigurerequest.window;
            // A ConfigureRequest that only moves or restacks the child is ignored; sizes are
            // raised to at least 1 because X rejects a zero width or height.
            resize_width_ = std::uint32_t(std::max(event.xconfigurerequest.width, 1));
            resize_height_ = std::uint32_t(std::max(event.xconfigurerequest.height, 1));
        }
    }
    return map_request_ != 0 || resize_window_ != 0;
}

void X11HostWindow::serve_child_requests() {
    // A window that went meanwhile is left alone (an error would end the
    // test program).
    const ::Window present = child();
    if (resize_window_ != 0 && resize_window_ == present)
        XResizeWindow(display_, resize_window_, resize_width_, resize_height_);
    if (map_request_ != 0 && map_request_ == present) XMapWindow(display_, map_request_);
    // Both requests are cleared even when they were not served, so a request from a window that
    // has gone is dropped rather than retried.
    map_request_ = resize_window_ = 0;
    XSync(display_, False);
}

bool xdotool(const std::vector<std::string>& arguments) {
    // run_program gives the exit status, or -1 when the program could not run, so true means
    // xdotool exited with 0.
    return run_program("xdotool", arguments) == 0;
}

bool xdotool_click(int x, int y) {
    return run_program("xdotool", {"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1",
                                   "mouseup", "1"}) == 0;
}

std::size_t thread_count() {
    // Each entry of /proc/self/task is one thread, so the entry count is the thread count at the
    // moment of listing.
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                     std::filesystem::directory_iterator()));
}

std::size_t open_fd_count() {
    // The listing is taken while the iterator holds /proc/self/fd open, so that descriptor is
    // counted too, and it appears in each count a test compares.
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

}  // namespace varek::test
