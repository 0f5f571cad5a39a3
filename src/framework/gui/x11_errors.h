#pragma once
// X errors of our own connections. Xlib's default error handler ends the
// process, and a host may destroy the window our editor lives in before it
// tells us, so any call on our connection can fail for reasons outside our
// hands. While a connection of ours is open, a handler of our own catches
// the errors of our connections and hands every other connection's errors to
// the handler that was there before (the host's, or Xlib's default).
//
// Threads: adopt, release and failures_since on the GUI thread; the handler
// runs on whichever thread Xlib reports an error.

#include <X11/Xlib.h>

#include <cstdint>

namespace varek {

// Starts catching the errors of `display` (installs the handler with the
// first connection).
void adopt_x11_errors(Display* display);
// Stops; the handler goes with the last connection unless someone has put
// another handler in its place since.
void release_x11_errors(Display* display);
// Errors reported for `display` so far (waits for the server to answer
// everything sent first).
std::uint64_t x11_error_count(Display* display);

}  // namespace varek
