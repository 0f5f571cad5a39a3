// Cost of the macro oscillator per output sample, one benchmark per shape.

#include <benchmark/benchmark.h>

#include "dsp/braids_osc/braids_oscillator.h"

namespace {

constexpr int SAMPLES = 4096;

// Each argument from 0 to BRAIDS_WAVE_COUNT - 1 becomes one BraidsWave shape; one oscillator
// renders 4096 samples per iteration at 220 Hz and 48 kHz, and the summed output keeps the loop
// from being optimized away.
void BM_BraidsShape(benchmark::State& state) {
    const auto shape = varek::BraidsWave(state.range(0));
    varek::BraidsOscillator osc;
    float timbre = 0.3f;
    for (auto _ : state) {
        float acc = 0.f;
        for (int i = 0; i < SAMPLES; ++i) acc += osc.next_sample(shape, 220.f, 48000.f, timbre, 0.6f, 1.f);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
    // kIsRate with kInvert turns samples per second into seconds per sample, printed with an SI
    // prefix as time per sample.
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * SAMPLES, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BraidsShape)->DenseRange(0, varek::BRAIDS_WAVE_COUNT - 1);

}  // namespace
