#pragma once
// The code an audio thread may run, mapped into the process before one does.
//
// The kernel maps a shared object's code page by page as it is first run
// (with whichever neighbours it has cached, in an aligned 64 KiB window), and
// each first run is a page fault served on the running thread. An audio
// thread that reaches a path nobody ran before (a unit that automation opens,
// a math function of the system's libm first called for a parameter at the
// end of its range) would wait for the kernel there. So the executable pages
// of the object holding this code (the plug-in library, or the standalone
// program) and of every shared library it links (libm, libc, libstdc++,
// libgcc_s and the rest of its own dependency list, as the dynamic loader
// found them in this process, not every library the host loaded) are mapped
// once, on the thread that activates the first instance.
//
// Pages stay mapped as long as the kernel keeps them in its page cache; a
// machine short of memory may still evict code, which only locking it in
// memory would prevent.

#include <cstddef>

namespace varek {

// What one mapping pass did.
struct LinkedCodeBacking {
    std::size_t objects = 0;  // shared objects whose code was mapped, this one included
    std::size_t bytes = 0;    // their executable bytes, whole pages
};

// Main thread (an activation). The first call in the process maps the
// executable pages of this object and of the libraries it links, and says
// what it mapped; every later call does nothing and returns {}.
LinkedCodeBacking back_linked_code_once();

}  // namespace varek
