// The worst cycle against the median when the instances on one audio thread
// meet an event that reaches memory their voices had not written yet:
//
//   BM_ClapWorstBlock/N/0  a host's automation opens, in one block, the
//                          delay, the reverb, the chorus and the widener on
//                          every channel and layer of every instance
//   BM_ClapWorstBlock/N/1  the same for every unit that holds a line (both
//                          reverbs, the comb filters, metallic noise,
//                          strings and snare wires too)
//   BM_ClapWorstBlock/N/2  re-activation at 44.1 kHz (3: 96 kHz, 4:
//                          192 kHz, 5: at the 48 kHz the instances had),
//                          every unit open and played a second before
//   BM_ClapWorstBlock/N/6  the first second of fresh instances playing the
//                          kit as drawn, as when a project starts (7: with
//                          every unit open)
//
// N instances play the seeded kit on every 16th at 48 kHz in 256-frame
// blocks (5.33 ms of budget a cycle) on the bench's thread, one block of
// each after the other as a host's audio thread runs them. A cycle is one
// block of every instance; each cycle of the second after the event is
// measured in CPU time of the thread (what the work costs, whatever else
// runs on the machine) and in page faults of the thread.
//
// Counters: worst_ms, median_ms and p99_ms (the CPU of the slowest, the
// median and the 99th-percentile cycle), worst_over_median, first_ms (the
// event's own cycle), faults (over the second), most_faults (in any one
// cycle), worst_faults (in the slowest cycle), over_budget (cycles whose
// CPU passed the budget) and cycles. The library measured is this build's,
// or the one VAREK_BENCH_PLUGIN names.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clap_bench_plugin.h"
#include "support/clap_test_host.h"
#include "support/every_unit_open.h"
#include "support/thread_page_faults.h"

namespace varek::clap_worst_block_bench {
namespace {

using clap_bench::BenchInstance;
using clap_bench::Patterns;

constexpr double RATE = 48000.0;
constexpr std::uint32_t FRAMES = 256;

enum class Opening {
    ByAutomation,  // the first block measured opens the units
    FromTheStart,  // open before the instances are activated
    Never,         // the kit as drawn
};

struct Event {
    Opening opening;
    bool sends_only;   // the delay, the reverb, the chorus and the widener only
    double played_at;  // the rate of a second played before (0: none)
    double rate;       // the rate measured (re-activated when it was played before)
};

constexpr std::array<Event, 8> EVENTS = {{
    {Opening::ByAutomation, true, RATE, RATE},
    {Opening::ByAutomation, false, RATE, RATE},
    {Opening::FromTheStart, false, RATE, 44100.0},
    {Opening::FromTheStart, false, RATE, 96000.0},
    {Opening::FromTheStart, false, RATE, 192000.0},
    {Opening::FromTheStart, false, RATE, RATE},
    {Opening::Never, false, 0.0, RATE},
    {Opening::FromTheStart, false, 0.0, RATE},
}};

bool sends_or_stereo(std::string_view identifier) {
    for (const std::string_view unit : {"_delay_send", "_reverb_send", "_chorus_mix", "_widener_amt"})
        if (identifier.find(unit) != std::string_view::npos) return true;
    return false;
}

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

struct Cycle {
    double cpu_ms;
    std::size_t faults;
};

void BM_ClapWorstBlock(benchmark::State& state) {
    const auto count = std::size_t(state.range(0));
    const Event& event = EVENTS.at(std::size_t(state.range(1)));
    test::ClapInputEvents opening;
    for (const test::HostParamSetting& setting : test::every_unit_open())
        if (!event.sends_only || sends_or_stereo(setting.identifier))
            opening.param_value(0, host_param_id(setting.identifier), setting.value);

    std::vector<Cycle> cycles;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<BenchInstance>> instances;
        for (std::size_t k = 0; k < count; ++k) {
            instances.push_back(
                std::make_unique<BenchInstance>(RATE, FRAMES, Patterns::EveryChannelEvery16th));
            if (!instances.back()->loaded()) {
                state.SkipWithError("the plug-in library or the kit did not load");
                return;
            }
            if (event.opening == Opening::FromTheStart) instances.back()->flush(opening.list());
        }
        const auto play = [&](double rate, bool measure, const clap_input_events_t* first) {
            const auto blocks = std::size_t(std::ceil(rate / FRAMES));
            for (std::size_t b = 0; b < blocks; ++b) {
                const std::size_t faults = test::thread_page_faults();
                const double start = thread_cpu_ms();
                for (auto& instance : instances) instance->run(true, b == 0 ? first : nullptr);
                if (measure) cycles.push_back({thread_cpu_ms() - start, test::thread_page_faults() - faults});
            }
        };
        if (event.played_at > 0.0) {
            play(event.played_at, false, nullptr);
            if (event.opening != Opening::ByAutomation)
                for (auto& instance : instances) instance->reactivate(event.rate);
        }
        state.ResumeTiming();
        play(event.rate, true, event.opening == Opening::ByAutomation ? opening.list() : nullptr);
        state.PauseTiming();
        instances.clear();
        state.ResumeTiming();
    }
    if (cycles.empty()) return;

    std::vector<double> cpu;
    std::size_t faults = 0, most_faults = 0, over_budget = 0;
    for (const Cycle& cycle : cycles) {
        cpu.push_back(cycle.cpu_ms);
        faults += cycle.faults;
        most_faults = std::max(most_faults, cycle.faults);
        if (cycle.cpu_ms > 1e3 * FRAMES / event.rate) ++over_budget;
    }
    const Cycle& slowest = *std::max_element(
        cycles.begin(), cycles.end(), [](const Cycle& a, const Cycle& b) { return a.cpu_ms < b.cpu_ms; });
    std::sort(cpu.begin(), cpu.end());
    const double median = cpu[cpu.size() / 2];
    state.counters["worst_ms"] = slowest.cpu_ms;
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
    state.counters["worst_over_median"] = median > 0.0 ? slowest.cpu_ms / median : 0.0;
    state.counters["first_ms"] = cycles.front().cpu_ms;
    state.counters["faults"] = double(faults);
    state.counters["most_faults"] = double(most_faults);
    state.counters["worst_faults"] = double(slowest.faults);
    state.counters["over_budget"] = double(over_budget);
    state.counters["cycles"] = double(cycles.size());
}
BENCHMARK(BM_ClapWorstBlock)
    ->ArgsProduct({{1, 16}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace varek::clap_worst_block_bench

#endif  // VAREK_PLUGIN_PATH
