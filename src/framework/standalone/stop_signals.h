#pragma once
// SIGINT and SIGTERM ask the standalone program to close its window and end
// as if the user had closed it. The handler only raises a flag that the
// window's loop reads between frames.
//
// Threads: install on the main thread; the flag from any thread.

#include <atomic>

namespace varek {

// Main thread. Installs the handlers (once; later calls change nothing) and
// returns the flag they raise.
const std::atomic<bool>& install_stop_signals();

}  // namespace varek
