#pragma once
// The page faults the calling thread has taken (minor and major, from the
// kernel's own count for the thread): each first touch of memory the kernel
// had not backed yet. Header-only so the benchmarks can use it too.

#include <sys/resource.h>

#include <cstddef>

namespace varek::test {

// Whether the page faults counted are the program's own: under
// AddressSanitizer every first touch of its shadow memory is one too.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool PAGE_FAULTS_COUNTED = false;
#else
inline constexpr bool PAGE_FAULTS_COUNTED = true;
#endif

// The stack a host's audio thread has used already before it calls the
// plug-in (its own calls, other plug-ins'). A test host backs that much
// below its own frame before it counts, so that the faults counted are the
// plug-in's: a thread's stack is backed page by page as it first reaches
// deeper, and the host's stack is the host's to back.
inline constexpr std::size_t HOST_STACK_IN_USE = 32 * 1024;

// The calling thread: its stack backed HOST_STACK_IN_USE below the caller.
[[gnu::noinline]] inline void back_host_stack() {
    char in_use[HOST_STACK_IN_USE];
    volatile char* const cells = in_use;
    for (std::size_t i = 0; i < HOST_STACK_IN_USE; i += 512) cells[i] = 0;
}

// Any thread: the page faults it has taken so far.
inline std::size_t thread_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return std::size_t(usage.ru_minflt) + std::size_t(usage.ru_majflt);
}

}  // namespace varek::test
