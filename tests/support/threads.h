#pragma once
// The threads of this process as the kernel lists them, for tests that check
// that what a component starts ends with it (wait for a thread to appear with
// wait_until.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varek::test {

// Threads of this process whose name (at most 15 bytes, as the kernel keeps
// it) starts with `prefix`; every thread for an empty prefix.
std::size_t count_threads_named(std::string_view prefix);

// Times the threads of this process whose name starts with `prefix` have
// gone to sleep and been woken (the kernel's voluntary context switches,
// summed): a thread that waits for its work adds nothing while none comes.
std::uint64_t wakeups_of_threads_named(std::string_view prefix);

// The stack size of the calling thread, as pthreads reports it.
std::size_t own_stack_bytes();

}  // namespace varek::test
