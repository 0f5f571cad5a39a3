#pragma once
// The X11 CLIPBOARD selection for the editor's text fields: copying makes
// our window the selection's owner and answers other clients' requests for
// it as UTF-8; pasting asks the owner (or reads our own text) and waits a
// bounded time for the answer.
//
// Threads: the GUI thread.

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace varek {

class X11Clipboard {
public:
    X11Clipboard(Display* display, ::Window window);
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes the selection with `text`.
    void set_text(std::string text);
    // The selection's text as UTF-8; empty when nobody owns it, the owner
    // offers no text, or it does not answer within `wait`. Other events
    // stay queued meanwhile.
    const std::string& text(std::chrono::milliseconds wait = std::chrono::milliseconds(250));

    // Answers selection requests and notes the loss of the selection; false
    // for any other event.
    bool handle(const XEvent& event);

private:
    void answer(const XSelectionRequestEvent& request);

    Display* display_;
    ::Window window_;
    Atom clipboard_, utf8_, targets_, text_, property_;
    bool owner_ = false;
    std::string own_;      // what we offer while we own the selection
    std::string fetched_;  // what text() returned last
};

}  // namespace varek
