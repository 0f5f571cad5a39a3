/*
 * Counts X errors per adopted display with one process-wide handler. g_adopted and g_previous are
 * shared under g_mutex. The first adopt installs handle_error and remembers the handler it
 * replaced, and the last release restores that handler. Errors on displays that were not adopted
 * go on to the earlier handler.
 */
#include "framework/gui/x11_errors.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace varek {

namespace {

struct Adopted {
    Display* display;
    std::uint64_t errors;
};

std::mutex g_mutex;
std::vector<Adopted> g_adopted;
int (*g_previous)(Display*, XErrorEvent*) = nullptr;

// An adopted display's error is counted and returns 0. The previous handler is called only after
// the lock is released.
int handle_error(Display* display, XErrorEvent* event) {
    int (*previous)(Display*, XErrorEvent*) = nullptr;
    {
        std::lock_guard lock(g_mutex);
        for (auto& adopted : g_adopted) {
            if (adopted.display == display) {
                ++adopted.errors;
                return 0;
            }
        }
        previous = g_previous;
    }
    return previous != nullptr ? previous(display, event) : 0;
}

}  // namespace

void adopt_x11_errors(Display* display) {
    std::lock_guard lock(g_mutex);
    if (g_adopted.empty()) g_previous = XSetErrorHandler(handle_error);
    g_adopted.push_back({display, 0});
}

void release_x11_errors(Display* display) {
    std::lock_guard lock(g_mutex);
    std::erase_if(g_adopted, [&](const Adopted& adopted) { return adopted.display == display; });
    if (!g_adopted.empty()) return;
    // Put the old handler back only if ours is still the one installed.
    auto* current = XSetErrorHandler(g_previous);
    if (current != handle_error) XSetErrorHandler(current);
    g_previous = nullptr;
}

std::uint64_t x11_error_count(Display* display) {
    // XSync comes before the lock because the errors it delivers run handle_error, which takes
    // g_mutex on this same thread.
    XSync(display, False);
    std::lock_guard lock(g_mutex);
    for (const auto& adopted : g_adopted) {
        if (adopted.display == display) return adopted.errors;
    }
    return 0;
}

}  // namespace varek
