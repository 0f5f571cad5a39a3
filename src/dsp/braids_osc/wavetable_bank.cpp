#include "dsp/braids_osc/wavetable_bank.h"

#include <algorithm>
#include <atomic>
#include <numbers>

namespace varek {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.f * PI;

float harmonic(float k, float theta) {
    return std::sin(k * theta);
}

// The 16 fixed partial phases of the noisy tables: successive states of a
// 32-bit xorshift seeded from the table index.
std::array<std::uint32_t, 16> partial_phase_states(int table) {
    std::array<std::uint32_t, 16> states{};
    std::uint32_t x = std::uint32_t(table) * 0x9e3779b9u;
    for (auto& s : states) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s = x;
    }
    return states;
}

float table_sample(int i, float phi) {
    const float theta = TWO_PI * phi;
    if (i == 0) return std::sin(theta);
    if (i == 1) return std::sin(theta) + 0.3f * harmonic(2.f, theta);
    if (i == 2) return std::sin(theta) + 0.5f * harmonic(3.f, theta);
    if (i == 3) return std::sin(theta) + 0.3f * harmonic(2.f, theta) + 0.2f * harmonic(4.f, theta);
    if (i <= 7) {
        // Band-limited sawtooth with 4, 8, 12 and 16 harmonics.
        const int harmonics = 4 * i - 12;
        float sum = 0.f;
        for (int k = 1; k <= harmonics; ++k) sum += harmonic(float(k), theta) / float(k);
        return (2.f / PI) * sum;
    }
    if (i <= 11) {
        // Soft square plus a pulse step whose width narrows table by table.
        float sum = 0.f;
        for (int k = 1; k <= 11; k += 2) sum += harmonic(float(k), theta) / float(k);
        const float width = 0.5f - 0.1f * float(i - 8);
        return 0.6f * (4.f / PI) * sum + (phi < width ? 0.36f : -0.36f);
    }
    if (i <= 15) {
        // Two windowed sine bursts, the formant-like tables.
        const float c = 2.f * float(i - 12) + 2.f;
        const float a = phi - 0.2f;
        const float b = phi - 0.5f;
        return harmonic(c, theta) * std::exp(-30.f * a * a) +
               0.5f * harmonic(2.5f * c, theta) * std::exp(-40.f * b * b);
    }
    if (i <= 19) {
        // Organ-like additive tables with growing upper partials.
        const float a = 0.3f * float(i - 16);
        return std::sin(theta) + 0.7f * harmonic(2.f, theta) + 0.5f * harmonic(3.f, theta) +
               0.4f * harmonic(4.f, theta) + (0.3f + a) * harmonic(6.f, theta) +
               (0.2f + a) * harmonic(8.f, theta);
    }
    if (i <= 23) {
        // Inharmonic, bell-like partials.
        const float psi = 0.03f * float(i - 20) + 0.02f;
        return std::sin(theta) + 0.7f * harmonic(2.756f, theta) + 0.4f * std::sin(5.404f * theta + psi) +
               0.2f * harmonic(8.93f, theta);
    }
    if (i <= 27) {
        // Ever harder saturated sines.
        const float k = 1.5f * float(i - 24) + 1.5f;
        return std::tanh(k * std::sin(theta));
    }
    // 16 harmonics at fixed pseudo-random phases, slightly darker per table.
    const auto states = partial_phase_states(i);
    const float u = 1.f + 0.5f * float(i) / 31.f;
    float sum = 0.f;
    for (int k = 1; k <= 16; ++k) {
        const float offset = TWO_PI * (float(states[std::size_t(k - 1)]) * 0x1p-32f);
        sum += std::sin(float(k) * theta + offset) / (u * float(k));
    }
    return 0.5f * sum;
}

std::atomic<std::uint32_t> bank_builds{0};

}  // namespace

void init_wavetable_bank(WavetableBank& bank) {
    for (int i = 0; i < WAVETABLE_COUNT; ++i) {
        auto& table = bank.tables[std::size_t(i)];
        for (int n = 0; n < WAVETABLE_LENGTH; ++n)
            table[std::size_t(n)] = table_sample(i, float(n) / float(WAVETABLE_LENGTH));
        table[WAVETABLE_LENGTH] = table[0];
        float largest = 0.f;
        for (float v : table) largest = std::max(largest, std::fabs(v));
        if (largest > 1e-6f) {
            const float scale = 0.9f / largest;
            for (float& v : table) v *= scale;
        }
    }
}

const WavetableBank& wavetable_bank() {
    // A function-local static: the language guarantees one build even when
    // several threads arrive at once, the others waiting for it.
    static const WavetableBank bank = [] {
        WavetableBank built;
        init_wavetable_bank(built);
        bank_builds.fetch_add(1, std::memory_order_relaxed);
        return built;
    }();
    return bank;
}

std::uint32_t wavetable_bank_builds() {
    return bank_builds.load(std::memory_order_relaxed);
}

}  // namespace varek
