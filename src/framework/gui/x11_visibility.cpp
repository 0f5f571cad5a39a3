#include "framework/gui/x11_visibility.h"

namespace varek {

namespace {

// Deeper than any host nests its windows; a chain that seems longer is cut.
constexpr int MAX_ANCESTORS = 64;

}  // namespace

::Window x11_parent(Display* display, ::Window window) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // Fails when the host destroyed its window already (the error goes to
    // our handler): nothing more to follow then.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    return parent == root ? 0 : parent;
}

X11Visibility::X11Visibility(Display* display, ::Window window) : display_(display), window_(window) {
    watch_ancestors();
    refresh();
}

void X11Visibility::watch_ancestors() {
    ancestors_.clear();
    ::Window current = window_;
    for (int depth = 0; depth < MAX_ANCESTORS; ++depth) {
        const ::Window parent = x11_parent(display_, current);
        if (parent == 0) break;
        // Our own connection's selection: the host's stays as it was.
        XSelectInput(display_, parent, StructureNotifyMask);
        ancestors_.push_back(parent);
        current = parent;
    }
}

bool X11Visibility::is_ancestor(::Window window) const {
    for (const ::Window ancestor : ancestors_) {
        if (ancestor == window) return true;
    }
    return false;
}

void X11Visibility::refresh() {
    XWindowAttributes attributes{};
    // IsViewable: the window and every ancestor are mapped.
    viewable_ =
        XGetWindowAttributes(display_, window_, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool X11Visibility::read(const XEvent& event) {
    switch (event.type) {
        case MapNotify:
            if (event.xmap.window != window_ && !is_ancestor(event.xmap.window)) return false;
            refresh();
            return true;
        case UnmapNotify:
            if (event.xunmap.window != window_ && !is_ancestor(event.xunmap.window)) return false;
            refresh();
            return true;
        case ReparentNotify:
            if (event.xreparent.window != window_ && !is_ancestor(event.xreparent.window)) return false;
            watch_ancestors();
            refresh();
            return true;
        case VisibilityNotify:
            if (event.xvisibility.window != window_) return false;
            obscured_ = event.xvisibility.state == VisibilityFullyObscured;
            return true;
        default:
            return false;
    }
}

}  // namespace varek
