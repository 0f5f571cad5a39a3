#pragma once
// Frames as the X server receives them: every glXSwapBuffers of this
// process, the plug-in library's included, passes through a counter of the
// bench program (which exports the name, so a loaded library binds to it)
// before it reaches the GL library.
//
// Threads: any.

#include <cstdint>

namespace varek::bench {

// Swaps since the program started.
std::uint64_t buffer_swaps();

}  // namespace varek::bench
