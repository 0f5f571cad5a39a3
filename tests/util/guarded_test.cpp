/*
 * Checks that Guarded's try_lock from another thread comes back empty while a lock is held, and
 * that a holder leaving by an exception marks the value abandoned for good while keeping the write
 * it made.
 */
#include "util/guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace varek {
namespace {

TEST(Guarded, TryLockNeverWaitsOnABusyLock) {
    Guarded<int> value(5);
    auto held = value.lock();
    bool got = true;
    // The attempt runs on a second thread so it contends with the lock held here; got starts true
    // so only a failed try_lock passes.
    std::thread audio([&] { got = value.try_lock().has_value(); });
    audio.join();
    EXPECT_FALSE(got);
}

TEST(Guarded, AHolderThatFailsLeavesTheLockAbandonedForGood) {
    Guarded<int> value(5);
    { auto ok = value.lock(); }
    EXPECT_FALSE(value.abandoned());
    try {
        auto lock = value.lock();
        *lock = 6;
        // The guard leaves scope through the exception, which marks the value abandoned; the clean
        // lock above did not.
        throw std::runtime_error("failed while holding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(value.abandoned());
    auto later = value.lock();
    EXPECT_TRUE(later.abandoned());
    // The value written before the throw, 6, is still there.
    EXPECT_EQ(*later, 6);
}

}  // namespace
}  // namespace varek
