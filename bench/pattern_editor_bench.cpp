// The pattern editor's body on the host's GUI thread, headless: the worst
// case of a full project, 13 patterns whose 8 channels each hold 64 steps and
// 105 custom lanes, the grid at 64 cells, publication of the whole set
// included. The counters give the median and 99th percentile of the frames.

#include <benchmark/benchmark.h>

#include <vector>

#include "editor/pattern/lane_param_names.h"
#include "editor/pattern/pattern_body.h"
#include "editor/pattern/pattern_memory.h"
#include "frame_percentiles.h"
#include "support/editor/editor_harness.h"

namespace varek::pattern_editor_bench {
namespace {

void fill_worst_case(PatternSet& set) {
    for (Pattern& pattern : set.patterns) {
        for (ChannelPattern& cp : pattern.channels) {
            cp.length = 64;
            for (std::size_t i = 0; i < cp.steps.size(); ++i) cp.steps[i].trigger = i % 3 == 0;
            for (const LaneParamGroup& group : lane_param_groups()) {
                for (std::uint8_t id : group.ids) {
                    std::vector<float> values(64, 0.5f);
                    values[id % 64] = 0.9f;
                    cp.param_lanes[LaneParam(id)] = values;
                    cp.param_lanes_rnd[LaneParam(id)] = std::vector<bool>(64, false);
                }
            }
        }
    }
}

void run(benchmark::State& state, LaneMode mode) {
    test::EditorHarness h;
    fill_worst_case(*h.state().patterns->lock());
    h.memory().set(pattern_ids::lane_mode, std::uint32_t(mode));
    h.memory().set(pattern_ids::custom_lane, std::uint8_t(28));
    auto body = h.panel_body([&](EditorContext& ui) { pattern_body(ui, h.state(), h.setter(), 0); });
    for (int i = 0; i < 3; ++i) h.gui().frame(body);
    bench::time_frames(state, [&] { h.gui().frame(body); });
}

void BM_PatternBodyTrigLane(benchmark::State& state) {
    run(state, LaneMode::Trig);
}
void BM_PatternBodyCustomLane(benchmark::State& state) {
    run(state, LaneMode::Custom);
}
BENCHMARK(BM_PatternBodyTrigLane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatternBodyCustomLane)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek::pattern_editor_bench
