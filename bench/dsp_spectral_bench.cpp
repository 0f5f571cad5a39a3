// Cost per sample of one spectral bank (one side of a voice).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "dsp/spectral_bank.h"

namespace {

// Each iteration feeds the bank 64 blocks of fresh noise with fixed settings, so one timed
// iteration covers 64 × SPECTRAL_BLOCK samples and the noise state carries on from one iteration
// to the next.
void BM_SpectralBank(benchmark::State& state) {
    varek::SpectralBank bank(48000.f);
    std::array<float, varek::SPECTRAL_BLOCK> block{};
    unsigned noise = 1;
    constexpr int BLOCKS = 64;
    for (auto _ : state) {
        for (int b = 0; b < BLOCKS; ++b) {
            for (float& v : block) {
                // A linear congruential step on unsigned int, whose overflow wraps modulo 2^32 by
                // the language's rules, so the sequence is the same on every run.
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits scaled by 2^-24 give a value in [0, 1), and subtracting 0.5
                // centres it on zero: 0x800000 maps to 0.5 and then to 0.0.
                v = float(noise >> 8) * 0x1p-24f - 0.5f;
            }
            bank.process_block(block, 0.7f, 0.3f, 0.4f, 0.5f, 30.f, false);
        }
        benchmark::DoNotOptimize(block.data());
    }
    // The inverted rate turns samples per second into time per sample, the figure to compare
    // between runs.
    const int samples = BLOCKS * int(varek::SPECTRAL_BLOCK);
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpectralBank);

// Both sides' banks as the voice runs them once the sides differ: one after
// the other (0) or as a pair (1). Per sample of one side.
void BM_SpectralBankBothSides(benchmark::State& state) {
    varek::SpectralBank left(48000.f), right(48000.f);
    std::array<float, varek::SPECTRAL_BLOCK> l{}, r{};
    unsigned noise = 1;
    constexpr int BLOCKS = 64;
    for (auto _ : state) {
        for (int b = 0; b < BLOCKS; ++b) {
            for (std::size_t n = 0; n < l.size(); ++n) {
                noise = noise * 1664525u + 1013904223u;
                l[n] = float(noise >> 8) * 0x1p-24f - 0.5f;
                // The right side is the left at half level, so the two banks see the same shape
                // but different input.
                r[n] = 0.5f * l[n];
            }
            // Argument 0 runs the two banks separately and argument 1 runs them through
            // process_pair; both use the same settings, so only the way they run differs.
            if (state.range(0) == 0) {
                left.process_block(l, 0.7f, 0.3f, 0.4f, 0.5f, 30.f, false);
                right.process_block(r, 0.7f, 0.3f, 0.4f, 0.5f, 30.f, false);
            } else {
                varek::SpectralBank::process_pair(left, right, l, r, 0.7f, 0.3f, 0.4f, 0.5f, 30.f, false);
            }
        }
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    const int samples = BLOCKS * int(varek::SPECTRAL_BLOCK);
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpectralBankBothSides)->Arg(0)->Arg(1);

}  // namespace
