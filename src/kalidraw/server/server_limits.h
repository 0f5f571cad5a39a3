#pragma once
// What the drawing server grants the local processes that connect to it.
// Any process on the machine can open connections, without the token, so
// none may hold the server's descriptors or memory for long: a request has
// a few seconds to arrive, connections are counted, and the bytes buffered
// from peers and for answers have one budget for the whole server.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace varek {

struct ServerLimits {
    // From a connection's opening (or its previous answer) until its request
    // has arrived, and on a page until the WebSocket handshake is complete.
    std::chrono::milliseconds request_time{5000};
    // Writing one answer to a peer that reads slowly or not at all.
    std::chrono::milliseconds answer_time{30000};
    // HTTP connections at once; a new one past this drops the oldest still
    // waiting for its request (a page loads with six or fewer).
    std::size_t http_connections = 64;
    // Page connections at once; a further upgrade is answered 503.
    std::size_t pages = 16;
    // Incoming message bytes of every page plus the files being answered.
    // One page message may hold 64 MiB, so the budget takes two.
    std::uint64_t buffered_bytes = 128ull << 20;
};

// A count of bytes that many holders take from and give back to, never
// above its limit. Any thread.
class BufferBudget {
public:
    explicit BufferBudget(std::uint64_t limit) : limit_(limit) {}

    // Takes `bytes` when they fit under the limit; false (nothing taken) otherwise.
    bool try_take(std::uint64_t bytes) {
        std::uint64_t used = used_.load(std::memory_order_relaxed);
        do {
            if (bytes > limit_ - used) return false;
        } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
        return true;
    }
    void give_back(std::uint64_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }
    std::uint64_t used() const { return used_.load(std::memory_order_relaxed); }

private:
    const std::uint64_t limit_;
    std::atomic<std::uint64_t> used_{0};
};

// Bytes taken from a budget for as long as the lease lives. Any thread.
class BufferLease {
public:
    BufferLease(std::shared_ptr<BufferBudget> budget, std::uint64_t bytes)
        : budget_(std::move(budget)), bytes_(bytes) {}
    ~BufferLease() { budget_->give_back(bytes_); }
    BufferLease(const BufferLease&) = delete;
    BufferLease& operator=(const BufferLease&) = delete;

private:
    std::shared_ptr<BufferBudget> budget_;
    std::uint64_t bytes_;
};

}  // namespace varek
