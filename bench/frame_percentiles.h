#pragma once
// Editor frames timed one by one, for the budget that holds per frame (the
// host's GUI thread is shared): the median and the 99th percentile of a run
// go into the counters p50_us and p99_us.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace varek::bench {

// Runs `frame` once per iteration, timing it alone; `before`, when given,
// runs untimed before each frame (input for it).
inline void time_frames(benchmark::State& state, const std::function<void()>& frame,
                        const std::function<void()>& before = {}) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        if (before) before();
        const auto start = std::chrono::steady_clock::now();
        frame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

}  // namespace varek::bench
