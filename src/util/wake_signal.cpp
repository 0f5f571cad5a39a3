/*
 * Sleeps on a non-blocking eventfd and wakes that sleep. notify() writes one count only when it is
 * the sender that clears the sleeping flag. sleep() polls the descriptor, then reads the counter
 * back to zero so the next sleep starts unsignalled.
 */
#include "util/wake_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace varek {

WakeSignal::WakeSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0) ::close(fd_);
}

void WakeSignal::notify() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The relaxed load spares a busy worker's senders the exchange; the exchange lets just one of
    // several racing senders write.
    if (!sleeping_.load(std::memory_order_relaxed) || !sleeping_.exchange(false, std::memory_order_relaxed))
        return;
    if (fd_ < 0) return;
    const std::uint64_t one = 1;
    // Non-blocking: at worst (a counter near its top, which one write per
    // sleep never reaches) it fails at once.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void WakeSignal::sleep(std::optional<std::chrono::milliseconds> timeout) {
    // A negative timeout becomes 0, a single look; no timeout becomes -1, which poll takes as an
    // endless wait.
    std::int64_t ms = timeout ? std::max<std::int64_t>(timeout->count(), 0) : -1;
    if (fd_ < 0) ms = ms < 0 ? FALLBACK_LOOK.count() : std::min<std::int64_t>(ms, FALLBACK_LOOK.count());
    pollfd descriptor{fd_, POLLIN, 0};
    // Without a descriptor poll gets zero entries and acts as a plain timed sleep, capped at
    // FALLBACK_LOOK by the line above.
    const int ready = ::poll(&descriptor, fd_ >= 0 ? 1 : 0, int(std::min<std::int64_t>(ms, INT32_MAX)));
    if (ready > 0 && (descriptor.revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
    }
}

}  // namespace varek
