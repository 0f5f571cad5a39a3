/*
 * Checks the thread pool that dialogs and exports start their work on. A started worker runs under
 * its given name with at least the stack it asked for, and join_all leaves no worker behind.
 * Destroying the pool raises a stop signal that waiting workers see through stop_fd, joins them
 * and refuses any further start. Each start also joins workers that have already ended.
 */
#include "editor/dialogs/worker_threads.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <optional>

#include "support/threads.h"
#include "support/wait_until.h"

namespace varek {
namespace {

TEST(WorkerThreads, AWorkerRunsNamedWithTheStackItAskedFor) {
    WorkerThreads workers;
    std::atomic<bool> release{false};
    std::atomic<std::size_t> stack{0};
    // 32u << 20 is 33,554,432 bytes, the smallest stack size the check below accepts.
    ASSERT_TRUE(workers.start("varek-export-with-a-long-name", 32u << 20, [&] {
        stack = test::own_stack_bytes();
        while (!release) std::this_thread::yield();
    }));
    ASSERT_TRUE(test::wait_until([&] { return stack.load() != 0; }));
    EXPECT_EQ(test::count_threads_named("varek-export-wi"), 1u);  // cut to 15 bytes
    EXPECT_GE(stack.load(), std::size_t(33'554'432));
    release = true;
    workers.join_all();
    EXPECT_EQ(test::count_threads_named("varek-export-wi"), 0u);
    EXPECT_EQ(workers.count(), 0u);
}

TEST(WorkerThreads, DestructionStopsWaitingWorkersAndJoinsTheOnesTheyStarted) {
    std::atomic<bool> second_saw_stop{false};
    // Stays empty if the first worker never got past its wait, so the checks below can tell a
    // refused start from one never tried.
    std::optional<bool> third_started;
    {
        WorkerThreads workers;
        std::atomic<bool> second_running{false};
        // A worker that starts another, both waiting for the stop signal as
        // a dialog does; after the stop a worker cannot start a third.
        ASSERT_TRUE(workers.start("varek-first", 0, [&] {
            (void)workers.start("varek-second", 0, [&] {
                second_running = true;
                pollfd fd{workers.stop_fd(), POLLIN, 0};
                // poll is retried whenever it fails, for instance on an interrupt, until stop_fd
                // becomes readable.
                while (::poll(&fd, 1, -1) < 0) {
                }
                second_saw_stop = workers.stop_requested();
            });
            pollfd fd{workers.stop_fd(), POLLIN, 0};
            while (::poll(&fd, 1, -1) < 0) {
            }
            // This runs after the stop, so the expected false shows start refusing new workers
            // while the pool is being destroyed.
            third_started = bool(workers.start("varek-third", 0, [] {}));
        }));
        ASSERT_TRUE(test::wait_until([&] { return second_running.load(); }));
        EXPECT_EQ(test::count_threads_named("varek-first"), 1u);
    }
    EXPECT_TRUE(second_saw_stop);
    ASSERT_TRUE(third_started.has_value());
    EXPECT_FALSE(*third_started);
    EXPECT_EQ(test::count_threads_named("varek-first") + test::count_threads_named("varek-second"), 0u);
}

TEST(WorkerThreads, FinishedWorkersAreJoinedWhenTheNextStarts) {
    WorkerThreads workers;
    for (int i = 0; i < 50; ++i) {
        std::atomic<bool> done{false};
        ASSERT_TRUE(workers.start("varek-short", 0, [&] { done = true; }));
        ASSERT_TRUE(test::wait_until([&] { return done.load(); }));
    }
    // Each start joins those that have ended, so they never pile up.
    EXPECT_TRUE(test::wait_until([&] {
        (void)workers.start("varek-short", 0, [] {});
        // The worker just started may still be running when count is read, so the test asks for a
        // small count, not zero.
        return workers.count() <= 2;
    }));
}

}  // namespace
}  // namespace varek
