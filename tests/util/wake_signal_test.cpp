#include "util/wake_signal.h"

#include <gtest/gtest.h>
#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace varek {
namespace {

using namespace std::chrono_literals;

TEST(WakeSignal, ANotifyBeforeTheWaitIsNotLostAndATimeoutEndsAWaitWithoutOne) {
    WakeSignal signal;
    ASSERT_TRUE(signal.ok());
    std::atomic<bool> work{false};
    auto has_work = [&] { return work.load(); };

    // Nobody notifies: the wait ends by its time-out.
    const auto start = std::chrono::steady_clock::now();
    signal.wait(has_work, 20ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    // Work made visible before the wait: the waiter's last look finds it and
    // it does not sleep at all (the wait would otherwise last an hour).
    work.store(true);
    signal.notify();
    signal.wait(has_work, std::chrono::hours(1));
}

// A producer that hands items over exactly as the audio thread does (enqueue,
// then notify) and a consumer that sleeps whenever the queue is empty: every
// item arrives, however the two interleave, and the consumer never sleeps
// through one (a lost wake-up would hang here until the test's time-out).
TEST(WakeSignal, AConsumerThatSleepsOnAnEmptyQueueGetsEveryItem) {
    constexpr std::uint64_t ITEMS = 200000;
    moodycamel::ReaderWriterQueue<std::uint64_t> queue(64);
    WakeSignal signal;
    std::uint64_t received = 0;
    std::uint64_t sum = 0;
    std::thread consumer([&] {
        while (received < ITEMS) {
            std::uint64_t item = 0;
            if (queue.try_dequeue(item)) {
                ++received;
                sum += item;
                continue;
            }
            signal.wait([&] { return queue.peek() != nullptr; });
        }
    });
    for (std::uint64_t k = 1; k <= ITEMS; ++k) {
        while (!queue.try_enqueue(k)) std::this_thread::yield();
        signal.notify();
        // Now and then let the consumer fall asleep on an empty queue.
        if (k % 1000 == 0) std::this_thread::sleep_for(50us);
    }
    consumer.join();
    EXPECT_EQ(received, ITEMS);
    EXPECT_EQ(sum, ITEMS * (ITEMS + 1) / 2);
}

}  // namespace
}  // namespace varek
