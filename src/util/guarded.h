#pragma once
// A value behind a mutex that remembers when a holder failed (an exception
// left its scope) while holding it. Such a lock is "abandoned": later
// holders still get it, and decide from abandoned() whether to trust the
// value (a saver writes defaults, an applier skips, a publisher publishes
// nothing). The mark is never cleared.
//
// A writer whose changes a reader on another thread should notice without
// looking at the value (the editor, which draws only when something moved)
// counts them with note_written; the reader compares writes() with the
// count it last drew from.

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace varek {

template <class T>
class Guarded {
public:
    template <class... Args>
    explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

    class Lock {
    public:
        Lock(Lock&&) = default;
        Lock& operator=(Lock&&) = default;
        ~Lock() {
            if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) {
                owner_->abandoned_.store(true, std::memory_order_relaxed);
            }
        }
        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }
        // The lock was abandoned before this holder took it.
        bool abandoned() const { return abandoned_; }

    private:
        friend class Guarded;
        Lock(Guarded& owner, std::unique_lock<std::mutex> lock)
            : owner_(&owner),
              lock_(std::move(lock)),
              exceptions_(std::uncaught_exceptions()),
              abandoned_(owner.abandoned_.load(std::memory_order_relaxed)) {}
        Guarded* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_;
        bool abandoned_;
    };

    // Main, GUI, worker and host threads: waits for the lock.
    Lock lock() { return Lock(*this, std::unique_lock<std::mutex>(mutex_)); }

    // Any thread, the audio thread included: never waits; empty when busy.
    std::optional<Lock> try_lock() {
        std::unique_lock<std::mutex> l(mutex_, std::try_to_lock);
        if (!l.owns_lock()) return std::nullopt;
        return Lock(*this, std::move(l));
    }

    bool abandoned() const { return abandoned_.load(std::memory_order_relaxed); }

    // Any thread, the audio thread included (never waits): counts a change
    // the writer has made, under the lock or after it.
    void note_written() { writes_.fetch_add(1, std::memory_order_release); }
    // Any thread. The changes counted so far.
    std::uint64_t writes() const { return writes_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::atomic<bool> abandoned_{false};
    std::atomic<std::uint64_t> writes_{0};
    T value_;
};

}  // namespace varek
