#pragma once
// X input events of one window turned into the shell's input: pointer,
// buttons and wheel, keys through our key table (editor_keys.h) with the
// text they type from the X input method (Xutf8LookupString), focus.
//
// Threads: the GUI thread.

#include <X11/Xlib.h>

#include <vector>

#include "framework/gui/shell_input.h"

namespace varek {

class X11InputReader {
public:
    // Opens an input method for `window` when the locale offers one (keys
    // still type Latin-1 without).
    X11InputReader(Display* display, ::Window window);
    ~X11InputReader();
    X11InputReader(const X11InputReader&) = delete;
    X11InputReader& operator=(const X11InputReader&) = delete;

    // Appends what `event` means to `queue`; false for an event that is not
    // input. Events the input method takes (XFilterEvent) are dropped.
    bool read(XEvent& event, ShellInputQueue& queue);

private:
    std::string typed_text(XKeyEvent& event);

    Display* display_;
    ::Window window_;
    XIM input_method_ = nullptr;
    XIC input_context_ = nullptr;
    std::vector<int> keys_down_;
};

// Any thread. Our key code for an X key symbol (the key's unshifted symbol),
// or EDITOR_KEY_NONE.
int editor_key_for_keysym(unsigned long keysym);

}  // namespace varek
