#pragma once
// Marks a Guarded value's lock abandoned, as a holder that fails (throws)
// while holding it does, for tests of what later holders then skip.

#include <stdexcept>

#include "util/guarded.h"

namespace varek::test {

template <class T>
void abandon(Guarded<T>& guarded) {
    try {
        auto lock = guarded.lock();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
}

}  // namespace varek::test
