#include "framework/standalone/stop_signals.h"

#include <signal.h>

namespace varek {

namespace {

std::atomic<bool> stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is raised from a signal handler");

void on_stop_signal(int) {
    stop_requested.store(true, std::memory_order_relaxed);
}

}  // namespace

const std::atomic<bool>& install_stop_signals() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a wait for window events ends at once and the loop sees the flag.
        action.sa_flags = 0;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
    return stop_requested;
}

}  // namespace varek
