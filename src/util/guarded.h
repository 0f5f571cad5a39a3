#pragma once
// A value behind a mutex that remembers when a holder failed (an exception
// left its scope) while holding it. Such a lock is "abandoned": later
// holders still get it, and decide from abandoned() whether to trust the
// value (a saver writes defaults, an applier skips, a publisher publishes
// nothing). The mark is never cleared.

#include <atomic>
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

private:
    std::mutex mutex_;
    std::atomic<bool> abandoned_{false};
    T value_;
};

}  // namespace varek
