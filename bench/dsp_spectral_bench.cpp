// Cost per sample of one spectral bank (one side of a voice).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "dsp/spectral_bank.h"

namespace {

void BM_SpectralBank(benchmark::State& state) {
    varek::SpectralBank bank(48000.f);
    std::array<float, varek::SPECTRAL_BLOCK> block{};
    unsigned noise = 1;
    constexpr int BLOCKS = 64;
    for (auto _ : state) {
        for (int b = 0; b < BLOCKS; ++b) {
            for (float& v : block) {
                noise = noise * 1664525u + 1013904223u;
                v = float(noise >> 8) * 0x1p-24f - 0.5f;
            }
            bank.process_block(block, 0.7f, 0.3f, 0.4f, 0.5f, 30.f, false);
        }
        benchmark::DoNotOptimize(block.data());
    }
    const int samples = BLOCKS * int(varek::SPECTRAL_BLOCK);
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpectralBank);

}  // namespace
