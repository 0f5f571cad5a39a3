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
//
// It also counts its holders (revision()): every lock and try_lock may
// change the value and raises the count as it is taken, so whoever keeps a
// copy of the value finds out cheaply that nobody can have changed it since
// (the undo history's project text). Holders that only read say so (read,
// try_read) and are not counted.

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

    // A holder that only reads the value.
    class ReadLock {
    public:
        const T& operator*() const { return *lock_; }
        const T* operator->() const { return &*lock_; }
        bool abandoned() const { return lock_.abandoned(); }

    private:
        friend class Guarded;
        explicit ReadLock(Lock lock) : lock_(std::move(lock)) {}
        Lock lock_;
    };

    // Main, GUI, worker and host threads: waits for the lock.
    Lock lock() {
        Lock held = lock_uncounted();
        raise_revision();
        return held;
    }

    // Any thread, the audio thread included: never waits; empty when busy.
    std::optional<Lock> try_lock() {
        std::unique_lock<std::mutex> l(mutex_, std::try_to_lock);
        if (!l.owns_lock()) return std::nullopt;
        raise_revision();
        return Lock(*this, std::move(l));
    }

    // As lock and try_lock, for a holder that does not change the value.
    ReadLock read() { return ReadLock(lock_uncounted()); }
    std::optional<ReadLock> try_read() {
        std::unique_lock<std::mutex> l(mutex_, std::try_to_lock);
        if (!l.owns_lock()) return std::nullopt;
        return ReadLock(Lock(*this, std::move(l)));
    }

    // GUI thread: a lock that is not counted, for a holder that changes the
    // value only in some of the times it holds it and then counts itself
    // with raise_revision while it still holds the lock.
    Lock lock_uncounted() { return Lock(*this, std::unique_lock<std::mutex>(mutex_)); }
    // Any thread, the audio thread included (never waits or allocates).
    void raise_revision() { revision_.fetch_add(1, std::memory_order_acq_rel); }

    // Any thread. The count of holders that may have changed the value, each
    // counted as it took the lock. Read under the lock it covers everyone
    // before; read without it, a holder that is busy now may not be in it yet.
    std::uint64_t revision() const { return revision_.load(std::memory_order_acquire); }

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
    std::atomic<std::uint64_t> revision_{0};
    T value_;
};

}  // namespace varek
