#pragma once
// Takes every shared library's code out of this process's page tables, as
// if none of it had run yet: the kernel maps a code page again as it is next
// run, a page fault on the thread that runs it. Which pages a thread finds
// mapped otherwise depends on where address randomisation put each library
// (the kernel maps a page with its cached neighbours in an aligned 64 KiB
// window, so a page run once maps others for free, more or fewer by the
// layout); after this call nothing is mapped for free, whatever the layout.
// The program's own code stays mapped: the test host's code is not what is
// counted.

#include <cstddef>

namespace varek::test {

// Main thread of a test, with no other thread running. The executable bytes
// of the libraries whose pages were let go.
std::size_t forget_mapped_library_code();

}  // namespace varek::test
