#include "buffer_swaps.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>

namespace varek::bench {
namespace {

std::atomic<std::uint64_t> swaps{0};

}  // namespace

std::uint64_t buffer_swaps() {
    return swaps.load(std::memory_order_relaxed);
}

}  // namespace varek::bench

// The GL library's own, found after this program in the search order.
extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display,
                                                                      GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    varek::bench::swaps.fetch_add(1, std::memory_order_relaxed);
    if (next != nullptr) next(display, drawable);
}
