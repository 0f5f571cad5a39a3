// The standalone program's dummy back-end with the instrument behind it, on
// the real clock: how far apart the blocks start (48000 Hz with periods of
// 512 frames should give one every 10.667 ms), the worst gap, and what one
// block costs the audio thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "framework/standalone/dummy_backend.h"
#include "framework/standalone/standalone_host.h"
#include "plugin/varek_definition.h"

namespace varek {
namespace {

using Clock = std::chrono::steady_clock;

// Passes each block on to the host and notes when it started and how long it took.
class TimedBlocks final : public BlockProcessor {
public:
    TimedBlocks(StandaloneHost& host, std::size_t blocks, std::atomic<bool>& stop)
        : host_(host), stop_(stop) {
        starts.reserve(blocks);
        costs.reserve(blocks);
        wanted_ = blocks;
    }
    void process_block(BackendBlock& block) override {
        const auto began = Clock::now();
        host_.process_block(block);
        starts.push_back(began);
        costs.push_back(Clock::now() - began);
        if (starts.size() == wanted_) stop_.store(true);
    }
    std::vector<Clock::time_point> starts;
    std::vector<Clock::duration> costs;

private:
    StandaloneHost& host_;
    std::atomic<bool>& stop_;
    std::size_t wanted_ = 0;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_DummyBackendPeriod(benchmark::State& state) {
    StandaloneConfig config;  // 48000 Hz, 512 frames
    const PluginDefinition& definition = varek_plugin_definition();
    constexpr std::size_t BLOCKS = 200;
    for (auto _ : state) {
        auto host = StandaloneHost::create(definition, 0,
                                           std::make_unique<DummyBackend>(config, definition.layouts[0]));
        if (!host) {
            state.SkipWithError(host.error().c_str());
            return;
        }
        (*host)->instance().start_processing();
        std::atomic<bool> stop{false};
        TimedBlocks timed(**host, BLOCKS, stop);
        (*host)->backend().run(timed, stop);
        (*host)->instance().stop_processing();

        Clock::duration widest{};
        for (std::size_t i = 1; i < timed.starts.size(); ++i)
            widest = std::max(widest, timed.starts[i] - timed.starts[i - 1]);
        Clock::duration dearest{};
        for (auto cost : timed.costs) dearest = std::max(dearest, cost);
        Clock::duration total{};
        for (auto cost : timed.costs) total += cost;
        state.counters["period_ms"] = ms(timed.starts.back() - timed.starts.front()) / double(BLOCKS - 1);
        state.counters["widest_gap_ms"] = ms(widest);
        state.counters["block_ms_mean"] = ms(total) / double(BLOCKS);
        state.counters["block_ms_max"] = ms(dearest);
    }
}
BENCHMARK(BM_DummyBackendPeriod)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace varek
