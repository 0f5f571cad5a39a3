// The program exports glXSwapBuffers (ENABLE_EXPORTS, default visibility), so
// it stands in for libGL's for the loaded plug-in as well; it forwards to
// libGL's own.

#include "support/dlopen_host/swap_count.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

using Swap = void (*)(Display*, GLXDrawable);

std::mutex& swaps_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<unsigned long, std::uint64_t>& swaps() {
    static std::map<unsigned long, std::uint64_t> counts;
    return counts;
}

// libGL's function: the next definition after ours, or (libGL loaded only
// by the plug-in, out of the global scope) the loaded library's own.
Swap real_swap() {
    if (auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"))) return next;
    for (const char* name : {"libGL.so.1", "libGLX.so.0"}) {
        if (void* library = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
            auto found = reinterpret_cast<Swap>(dlsym(library, "glXSwapBuffers"));
            dlclose(library);
            if (found != nullptr) return found;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const Swap real = real_swap();
    {
        const std::lock_guard lock(swaps_mutex());
        ++swaps()[drawable];
    }
    if (real != nullptr) real(display, drawable);
}

}  // extern "C"

namespace varek::test {

std::uint64_t swaps_of(unsigned long drawable) {
    const std::lock_guard lock(swaps_mutex());
    const auto it = swaps().find(drawable);
    return it != swaps().end() ? it->second : 0;
}

}  // namespace varek::test
