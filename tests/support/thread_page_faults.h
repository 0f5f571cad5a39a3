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

// Any thread: the page faults it has taken so far.
inline std::size_t thread_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return std::size_t(usage.ru_minflt) + std::size_t(usage.ru_majflt);
}

}  // namespace varek::test
