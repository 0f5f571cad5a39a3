// The hitch a pointer gesture costs on the GUI thread for undo: the project
// text taken at the press and again at the release, and the two compared.
// Once for the default kit and once for a large project (all 13 patterns
// full, 64 steps with 10 parameter lanes on every channel, a 64-entry song).

#include <benchmark/benchmark.h>

#include "editor/undo/undo_steps.h"
#include "project/project.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

void fill_large_project(EditorState& state) {
    {
        auto set = state.patterns->lock();
        for (Pattern& pattern : set->patterns) {
            for (ChannelPattern& channel : pattern.channels) {
                channel.length = 64;
                for (std::size_t s = 0; s < channel.steps.size(); ++s) {
                    channel.steps[s].trigger = s % 2 == 0;
                    channel.steps[s].volume = 0.5f + 0.005f * float(s);
                }
                for (std::uint8_t lane = 1; lane <= 10; ++lane) {
                    channel.param_lanes[LaneParam(lane)] = std::vector<float>(64, 0.25f);
                }
            }
        }
    }
    auto song = state.song->lock();
    for (std::uint64_t i = 0; i < 64; ++i) song->patterns.push_back(i % 12);
}

void gesture(benchmark::State& bench, bool large) {
    test::EditorHarness h;
    if (large) fill_large_project(h.state());
    for (auto _ : bench) {
        begin_gesture(h.state());
        end_gesture(h.state());
    }
    const auto text = serialize_project(h.state().project_handles());
    bench.counters["text_bytes"] = text.ok() ? double(text->size()) : 0.0;
}

void BM_UndoGestureDefaultKit(benchmark::State& bench) {
    gesture(bench, false);
}
void BM_UndoGestureLargeProject(benchmark::State& bench) {
    gesture(bench, true);
}
BENCHMARK(BM_UndoGestureDefaultKit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoGestureLargeProject)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varek
