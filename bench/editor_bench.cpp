// The editor's frame on the host's GUI thread, headless (no drawing to a
// screen): the whole frame update at the design size, 1520 x 940 points,
// with the default kit. The budget of the finished editor is 4 ms at the
// 99th percentile; the counters give the median and the 99th percentile of
// the frames of a run.

#include <benchmark/benchmark.h>

#include "frame_percentiles.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

void BM_EditorFrame(benchmark::State& state) {
    test::EditorHarness h;
    h.frame(3);  // zoom and window positions settled
    bench::time_frames(state, [&] { h.frame(); });
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
