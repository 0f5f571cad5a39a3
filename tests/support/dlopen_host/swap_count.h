#pragma once
// Counts the frames a loaded plug-in's editor puts on screen: the program
// stands in for libGL's glXSwapBuffers (as lock_count.cpp does for the
// lock functions), counts each call by the window it swaps, and forwards it.
// A host test counts what an editor it cannot look into draws.

#include <cstdint>

namespace varek::test {

// Any thread. Buffer swaps on X window `drawable` so far, in this program
// and every library it loaded.
std::uint64_t swaps_of(unsigned long drawable);

}  // namespace varek::test
