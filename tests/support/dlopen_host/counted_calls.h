#pragma once
// The heap allocations and blocking waits the calling thread makes during
// one call, in this program and in every library it loaded.

#include <cstddef>

#include "support/allocation_count.h"
#include "support/dlopen_host/lock_count.h"

namespace varek::test {

struct CountedCalls {
    std::size_t allocations = 0;
    std::size_t waits = 0;
};

template <class F>
CountedCalls count_calls(F&& f) {
    AllocationCount allocations;
    LockCount waits;
    f();
    return {allocations.count(), waits.count()};
}

}  // namespace varek::test
