#pragma once
// Whether anyone can see a window: it and every window it sits in are
// mapped, and it is not wholly covered. Hosts hide an editor without telling
// the plug-in (Ardour unmaps its own window around ours and keeps the view),
// so besides the window's own map and visibility events the connection
// follows the map state of every ancestor (StructureNotify on each, from our
// own connection, which leaves the host's selections alone) and walks the
// chain again when one of them is reparented (a window manager framing the
// host's window).
//
// Threads: the GUI thread.

#include <X11/Xlib.h>

#include <vector>

namespace varek {

// The window `window` sits in, or 0 when it sits in the root window (or the
// server no longer knows it: the host destroyed it).
::Window x11_parent(Display* display, ::Window window);

class X11Visibility {
public:
    // Starts following `window` and its ancestors on `display`; `window`
    // selects VisibilityChange itself (glx_window.cpp).
    X11Visibility(Display* display, ::Window window);
    X11Visibility(const X11Visibility&) = delete;
    X11Visibility& operator=(const X11Visibility&) = delete;

    // Takes what `event` says about the window's or an ancestor's map state
    // or the window's visibility; true when it was such an event (the caller
    // may still want a Map or Configure of its own window).
    bool read(const XEvent& event);
    // Asks the server again (a round trip), after the window was mapped or
    // unmapped on this connection.
    void refresh();
    bool visible() const { return viewable_ && !obscured_; }

private:
    void watch_ancestors();
    bool is_ancestor(::Window window) const;

    Display* display_;
    ::Window window_;
    std::vector<::Window> ancestors_;
    bool viewable_ = false;
    bool obscured_ = false;
};

}  // namespace varek
