#pragma once
// Wakes one sleeping worker from any other thread, the audio thread included.
// The worker drains a lock-free queue (or watches a flag) and sleeps on an
// event descriptor only after it has said so and looked once more for work;
// a sender writes to the descriptor only when the worker has said it sleeps.
// So a send while the worker is busy costs a fence and a load, and the send
// that wakes it makes one write(2) to a non-blocking eventfd, which never
// sleeps in the kernel (it takes the descriptor's spin lock and wakes the
// sleeper), allocates nothing, and cannot fail for a full counter with one
// write per sleep.
//
// Without an event descriptor (the system refused one) the worker falls back
// to looking every few milliseconds.
//
// Threads: notify from any thread; wait from the one thread that sleeps.

#include <atomic>
#include <chrono>
#include <optional>

namespace varek {

class WakeSignal {
public:
    // How long a wait lasts at most without an event descriptor.
    static constexpr std::chrono::milliseconds FALLBACK_LOOK{5};

    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread, the audio thread included: never blocks, allocates or
    // locks. Call it after making the work visible (a queue's enqueue, a
    // flag's store): a worker asleep, or about to sleep, wakes.
    void notify();

    // The waiting thread. Sleeps until a notify() or `timeout` (forever
    // without one), unless `has_work()`, asked after announcing the sleep,
    // already finds work. May return early; the caller looks again.
    template <class HasWork>
    void wait(HasWork&& has_work, std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
        sleeping_.store(true, std::memory_order_relaxed);
        // Pairs with the fence in notify(): either the sender sees the flag,
        // or this look sees the sender's work.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (!has_work()) sleep(timeout);
        sleeping_.store(false, std::memory_order_relaxed);
    }

    // Whether waits sleep on an event descriptor (else they look every
    // FALLBACK_LOOK).
    bool ok() const { return fd_ >= 0; }

private:
    void sleep(std::optional<std::chrono::milliseconds> timeout);

    int fd_ = -1;
    std::atomic<bool> sleeping_{false};
};

}  // namespace varek
