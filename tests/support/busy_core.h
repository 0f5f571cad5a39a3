#pragma once
// Work done while another thread spins on the same core, for tests that
// check that what the audio thread computes never depends on how it is
// scheduled. Header-only, like the work it wraps.

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace varek::test {

// Runs `work` on the calling thread, pinned to the core it is on, while
// another thread pinned to that core spins; returns what `work` returns.
template <class Work>
auto with_the_core_busy(Work work) {
    cpu_set_t before;
    pthread_getaffinity_np(pthread_self(), sizeof before, &before);
    const int cpu = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        std::uint64_t x = 1;
        while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005u + 1;
        volatile std::uint64_t sink = x;
        (void)sink;
    });
    auto result = work();
    stop.store(true);
    busy.join();
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);
    return result;
}

}  // namespace varek::test
