/*
 * Serves and reads the X CLIPBOARD selection. set_text stores the text in own_ and claims the
 * selection. handle passes SelectionRequest events to answer, which writes own_ into the
 * requestor's property, and drops own_ on SelectionClear. text() returns own_ directly when our
 * window is the owner; otherwise it asks the owner to convert to UTF8_STRING into property_ on our
 * window and waits for the SelectionNotify. The atoms are interned once in the constructor and
 * used by all of these paths.
 */
#include "framework/gui/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

namespace varek {

// False for only_if_exists: each atom is created if no client has interned it yet, so none of them
// is None.
X11Clipboard::X11Clipboard(Display* display, ::Window window)
    : display_(display),
      window_(window),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      text_(XInternAtom(display, "TEXT", False)),
      property_(XInternAtom(display, "VAREK_CLIPBOARD", False)) {}

void X11Clipboard::set_text(std::string text) {
    own_ = std::move(text);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    // Ownership is read back from the server rather than assumed, and answer only hands out own_
    // while owner_ is true.
    owner_ = XGetSelectionOwner(display_, clipboard_) == window_;
    XFlush(display_);
}

const std::string& X11Clipboard::text(std::chrono::milliseconds wait) {
    fetched_.clear();
    const ::Window owner = XGetSelectionOwner(display_, clipboard_);
    if (owner == window_) {
        fetched_ = own_;
        return fetched_;
    }
    if (owner == None) return fetched_;
    // Clearing the property first means a value left from an earlier paste cannot be read as this
    // answer.
    XDeleteProperty(display_, window_, property_);
    XConvertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
    XFlush(display_);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    XEvent event;
    // Only our window's SelectionNotify is taken out of the queue, so other events stay for the
    // main loop. poll sleeps on the connection until bytes arrive or the time left runs out.
    while (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return fetched_;
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        poll(&descriptor, 1, int(left.count()));
        // Read what arrived into Xlib's queue without taking it out.
        XEventsQueued(display_, QueuedAfterReading);
    }
    // None here means the owner could not convert the selection to UTF8_STRING.
    if (event.xselection.property == None) return fetched_;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Up to 4 MiB of text in one piece (longer selections arrive
    // incrementally, which we do not take).
    if (XGetWindowProperty(display_, window_, property_, 0, 1L << 20, True, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Only 8-bit UTF8_STRING or STRING data is kept. The True delete flag above removes the
        // property from our window as it is read.
        if ((type == utf8_ || type == XA_STRING) && format == 8)
            fetched_.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return fetched_;
}

bool X11Clipboard::handle(const XEvent& event) {
    if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
        owner_ = false;
        own_.clear();
        return true;
    }
    if (event.type == SelectionRequest) {
        answer(event.xselectionrequest);
        return true;
    }
    return false;
}

void X11Clipboard::answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Old clients name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    reply.property = None;
    if (owner_ && request.selection == clipboard_) {
        if (request.target == targets_) {
            // TARGETS is answered with the four atoms we convert to, written as 32-bit ATOM items.
            const Atom offered[] = {targets_, utf8_, text_, XA_STRING};
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), int(std::size(offered)));
            reply.property = property;
        } else if (request.target == utf8_ || request.target == text_ || request.target == XA_STRING) {
            // STRING requests get a property typed STRING, and UTF8_STRING and TEXT requests get
            // UTF8_STRING. The bytes of own_ go out unchanged in each case.
            XChangeProperty(display_, request.requestor, property,
                            request.target == XA_STRING ? XA_STRING : utf8_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(own_.data()), int(own_.size()));
            reply.property = property;
        }
    }
    // The reply is sent even when the request is refused (property None), so the requestor always
    // gets an answer.
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

}  // namespace varek
