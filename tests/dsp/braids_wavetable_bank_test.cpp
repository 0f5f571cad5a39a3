/*
 * Checks the shared wavetable bank: each table ends with a guard copy of its first sample and
 * peaks at 0.9, table zero is a sine read with interpolation, tables 4 to 7 are band-limited saws,
 * and eight simultaneous callers of wavetable_bank() get one bank built once.
 */
#include "dsp/braids_osc/wavetable_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <numbers>
#include <thread>
#include <vector>

namespace varek {
namespace {

// Amplitude of harmonic k of one 256-sample cycle (a plain DFT bin).
double harmonic_amplitude(const std::array<float, WAVETABLE_LENGTH + 1>& table, int k) {
    double re = 0.0, im = 0.0;
    for (int n = 0; n < WAVETABLE_LENGTH; ++n) {
        const double a = 2.0 * std::numbers::pi * k * n / WAVETABLE_LENGTH;
        re += table[std::size_t(n)] * std::cos(a);
        im += table[std::size_t(n)] * std::sin(a);
    }
    // The 2/N scale gives peak amplitude: a cosine of amplitude A sums to 128A in re over 256
    // samples, and 2 × 128A / 256 = A; the guard sample at index 256 is left out.
    return 2.0 * std::hypot(re, im) / WAVETABLE_LENGTH;
}

TEST(WavetableBank, EveryTableHasAGuardSampleAndPeaksAtNineTenths) {
    const WavetableBank& bank = wavetable_bank();
    for (int i = 0; i < WAVETABLE_COUNT; ++i) {
        const auto& t = bank.tables[std::size_t(i)];
        EXPECT_EQ(t[WAVETABLE_LENGTH], t[0]) << "table " << i;
        float largest = 0.f;
        for (float v : t) largest = std::max(largest, std::fabs(v));
        EXPECT_NEAR(largest, 0.9f, 1e-6f) << "table " << i;
    }
}

TEST(WavetableBank, TableZeroIsASineAndTheSawTablesCarryFourToSixteenHarmonics) {
    const WavetableBank& bank = wavetable_bank();
    EXPECT_NEAR(bank.tables[0][64], 0.9f, 1e-6f);
    EXPECT_NEAR(bank.read(0, 0.25f), 0.9f, 1e-6f);
    // Phase 1/512 lies half a sample in (1/512 × 256 = 0.5), so the read averages sample 0, which
    // is zero, with sample 1.
    EXPECT_NEAR(bank.read(0, 1.f / 512.f), 0.9f * std::sin(2.f * std::numbers::pi_v<float> / 256.f) / 2.f,
                1e-6f);
    for (int i = 4; i <= 7; ++i) {
        const auto& t = bank.tables[std::size_t(i)];
        // Table 4 carries 4 harmonics, table 7 carries 16.
        const int harmonics = 4 * i - 12;
        const double fundamental = harmonic_amplitude(t, 1);
        // A saw's harmonic k falls as 1/k, so amplitude × k should equal the fundamental up to the
        // limit.
        for (int k = 1; k <= harmonics; ++k)
            EXPECT_NEAR(harmonic_amplitude(t, k) * k, fundamental, 1e-4)
                << "table " << i << " harmonic " << k;
        EXPECT_LT(harmonic_amplitude(t, harmonics + 1), 1e-4) << "table " << i;
    }
}

TEST(WavetableBank, EightThreadsAskingAtOnceShareOneBuild) {
    constexpr int THREADS = 8;
    std::latch start(THREADS);
    std::vector<const WavetableBank*> seen(THREADS, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            seen[std::size_t(t)] = &wavetable_bank();
        });
    }
    for (auto& th : threads) th.join();
    for (const WavetableBank* bank : seen) EXPECT_EQ(bank, seen[0]);
    // The counter covers the whole process, so 1 also means the other tests' calls built nothing
    // more.
    EXPECT_EQ(wavetable_bank_builds(), 1u);
}

}  // namespace
}  // namespace varek
