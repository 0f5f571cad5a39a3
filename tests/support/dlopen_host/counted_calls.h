#pragma once
// The heap allocations, blocking waits and page faults the calling thread
// makes during one call, in this program and in every library it loaded.

#include <cstddef>

#include "support/allocation_count.h"
#include "support/dlopen_host/lock_count.h"
#include "support/thread_page_faults.h"

namespace varek::test {

struct CountedCalls {
    std::size_t allocations = 0;
    std::size_t waits = 0;
    std::size_t page_faults = 0;  // see PAGE_FAULTS_COUNTED
};

template <class F>
CountedCalls count_calls(F&& f) {
    AllocationCount allocations;
    LockCount waits;
    const std::size_t faults_before = thread_page_faults();
    f();
    const std::size_t faults = thread_page_faults() - faults_before;
    return {allocations.count(), waits.count(), faults};
}

}  // namespace varek::test
