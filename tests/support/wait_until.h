#pragma once
// Waiting for something another thread makes happen (a worker's write, a
// server's answer, a published snapshot). The wait ends the moment the
// condition holds and gives up after a bound, so that a test fails instead of
// hanging when the event never comes. A test never sleeps a fixed time and
// then asserts: on a loaded machine that passes whether or not the event came.

#include <chrono>
#include <thread>

namespace varek::test {

using namespace std::chrono_literals;

// Any thread. Polls `condition` every millisecond until it holds (true) or
// `limit` has passed without it (false).
template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace varek::test
