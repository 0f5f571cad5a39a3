#pragma once
// Counts the calls that can block the calling thread on another (mutex and
// reader-writer lock acquisition, condition and semaphore waits) that the
// current thread makes while a LockCount is alive, in this program and in
// every library it loads. Trying a lock is not counted: it never waits.

#include <cstddef>

namespace varek::test {

class LockCount {
public:
    LockCount();
    ~LockCount();
    LockCount(const LockCount&) = delete;
    LockCount& operator=(const LockCount&) = delete;

    std::size_t count() const;
};

}  // namespace varek::test
