// The editor's frame on the host's GUI thread, headless (no drawing to a
// screen): the whole frame update at the design size, 1520 x 940 points,
// with the default kit. The budget of the finished editor is 4 ms at the
// 99th percentile; the counters give the median and the 99th percentile of
// the frames of a run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/editor/editor_harness.h"

namespace varek {
namespace {

void BM_EditorFrame(benchmark::State& state) {
    test::EditorHarness h;
    h.frame(3);  // zoom and window positions settled
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        h.frame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
