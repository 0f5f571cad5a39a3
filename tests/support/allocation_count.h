#pragma once
// Counts the heap allocations (operator new, every form) and releases
// (operator delete) that the current thread makes while an AllocationCount
// is alive. The counting operators
// replace the global ones in every test program; outside a count they only
// allocate.

#include <cstddef>

namespace varek::test {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::size_t count() const;
    std::size_t releases() const;
};

}  // namespace varek::test
