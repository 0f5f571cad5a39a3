#pragma once
// What the X server and the window manager say about the screen a window
// is on (screen_room.h does the arithmetic): the X screen's size; the
// monitors, from Xinerama (libXinerama, loaded at run time; without it, or
// with one monitor, the screen is the monitor); the work area of the
// current desktop (_NET_WORKAREA, when a window manager publishes one);
// where the window lies on the screen; and the frame the window manager
// draws around the top-level window that holds it (_NET_FRAME_EXTENTS of
// the window or its nearest ancestor that has them: our own window in the
// standalone program, the host's window in a plug-in).
//
// A handful of round trips to the server: callers keep the answer a while.
//
// Threads: the thread that owns `display` (the GUI thread).

#include <optional>

#include "framework/gui/screen_room.h"

// Xlib's Display, without Xlib's macros in this header.
struct _XDisplay;

namespace varek {

// `window` is an X window id. None when the window cannot be found on its
// screen any more (the host destroyed it).
std::optional<ScreenFacts> query_screen_facts(_XDisplay* display, unsigned long window);

}  // namespace varek
