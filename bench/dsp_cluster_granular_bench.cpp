// Cost per output sample of the cluster oscillator (6 partials) and of the
// granular oscillator at full density with long, fully overlapping grains.

#include <benchmark/benchmark.h>

#include <array>

#include "dsp/cluster_oscillator.h"
#include "dsp/granular_oscillator.h"

namespace varek::dsp_cluster_granular_bench {
namespace {

constexpr int SAMPLES = 4096;

// Both benchmarks report through this: items are samples, and the inverted rate divides elapsed
// time by the samples counted, so the counter reads as time per sample.
void set_ns_per_sample(benchmark::State& state, int per_iteration) {
    state.SetItemsProcessed(state.iterations() * per_iteration);
    state.counters["ns_per_sample"] =
        benchmark::Counter(double(state.iterations()) * per_iteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ClusterSixPartials(benchmark::State& state) {
    varek::ClusterOscillator osc;
    osc.set_sample_rate(48000.f);
    osc.set_partial_count(6);
    // Arguments 0 and 1 each select one ClusterWave, so both waves are measured with the same
    // pitch, partial set and other setting.
    const auto wave = varek::ClusterWave(state.range(0));
    for (auto _ : state) {
        float acc = 0.f;
        for (int i = 0; i < SAMPLES; ++i)
            acc += osc.next_sample(540.f, 0.5f, varek::ClusterSet::Classic808, wave);
        benchmark::DoNotOptimize(acc);
    }
    set_ns_per_sample(state, SAMPLES);
}
BENCHMARK(BM_ClusterSixPartials)->Arg(0)->Arg(1);

void BM_GranularFullDensity(benchmark::State& state) {
    varek::GranularOscillator osc;
    osc.set_sample_rate(48000.f);
    std::array<float, varek::GRANULAR_SOURCE_SAMPLES> source;
    // A ramp repeating every 37 samples, from -0.5 at i = 0 up to about 0.473 at i = 36, gives the
    // grains a source that is not silent.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = float(i % 37) / 37.f - 0.5f;
    osc.load_source(source);
    std::array<float, varek::GRANULAR_BLOCK> block{};
    // Integer division, so one iteration renders exactly SAMPLES samples only when GRANULAR_BLOCK
    // divides 4096.
    constexpr int BLOCKS = SAMPLES / int(varek::GRANULAR_BLOCK);
    for (auto _ : state) {
        for (int b = 0; b < BLOCKS; ++b) {
            // Cleared before every render so each block starts from silence.
            block.fill(0.f);
            osc.render(block, 220.f, 500.f, 1.f, 200.f, 1.5f);
        }
        benchmark::DoNotOptimize(block.data());
    }
    set_ns_per_sample(state, SAMPLES);
}
BENCHMARK(BM_GranularFullDensity);

}  // namespace
}  // namespace varek::dsp_cluster_granular_bench
