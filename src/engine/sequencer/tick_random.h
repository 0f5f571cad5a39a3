#pragma once
// The random source of step playback: per-step randomize flags, probability
// and randomized lane values. The engine owns one, seeded from the operating
// system when the engine is built, so every play differs while the audio
// thread itself never touches the system's entropy (a first-use seed on the
// audio thread would be a system call there). Tests seed it and get the same
// draws on every run.
//
// A small xoshiro128+ state: no allocation, a handful of instructions a draw.
// Every draw uses the top bits of a word (the low bits of xoshiro128+ are
// its weak ones).

#include <cstdint>
#include <random>

#include "dsp/xoshiro128_plus.h"

namespace varek {

class TickRandom {
public:
    // Any thread. The state spread from `seed` with splitmix64, which never
    // yields the all-zero state for practical seeds.
    explicit TickRandom(std::uint64_t seed) {
        std::uint64_t x = seed;
        auto next = [&x] {
            std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        };
        const std::uint64_t a = next();
        const std::uint64_t b = next();
        state_ = {std::uint32_t(a), std::uint32_t(a >> 32), std::uint32_t(b), std::uint32_t(b >> 32)};
    }

    // Construction thread (never the audio thread): seeded from the system.
    static TickRandom from_system() {
        std::random_device device;
        return TickRandom((std::uint64_t(device()) << 32) ^ device());
    }

    // Audio thread, as every draw below. A float uniform over [0, 1) with 24
    // random bits.
    float unit() { return float(state_.next() >> 8) * 0x1p-24f; }

    // A fair coin.
    bool coin() { return (state_.next() >> 31) != 0; }

    // A float uniform over the closed range [lo, hi] (24 random bits).
    float range(float lo, float hi) {
        return lo + float(state_.next() >> 8) * (1.f / 16777215.f) * (hi - lo);
    }

    // An integer uniform over the closed range [0, hi] (multiply-shift on a
    // 32-bit word; the bias is below 2^-24 for the small ranges used here).
    std::uint32_t integer(std::uint32_t hi) {
        return std::uint32_t((std::uint64_t(state_.next()) * (std::uint64_t(hi) + 1)) >> 32);
    }

private:
    Xoshiro128Plus state_;
};

}  // namespace varek
