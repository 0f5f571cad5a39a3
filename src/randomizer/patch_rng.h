#pragma once
// The random source of the patch randomizer. The product draws from one
// generator per thread, seeded from the operating system, so no two sessions
// repeat; tests build their own with a fixed seed and get the same patches on
// every run.
//
// The draws are defined on the generator's raw words so that a seeded run is
// the same on every platform (no library distribution is involved).

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

namespace varek {

class PatchRng {
public:
    // Any thread.
    explicit PatchRng(std::uint64_t seed) : engine_(seed) {}

    // Any thread. A generator seeded from the operating system's entropy.
    static PatchRng from_system();

    std::uint32_t next_u32() { return static_cast<std::uint32_t>(engine_() >> 32); }
    std::uint64_t next_u64() { return engine_(); }

    // A float in [lo, hi): the top 23 bits of a word as the mantissa of a
    // number in [1, 2), shifted and scaled; a result that rounds up to hi is
    // drawn again. An empty range gives lo.
    float uniform(float lo, float hi);

    // An integer in [0, n) without bias (widening multiply with rejection);
    // n = 0 gives 0.
    std::uint32_t below(std::uint32_t n);

    // An integer in [lo, hi) and in [lo, hi].
    int integer(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo))); }
    int integer_inclusive(int lo, int hi) { return integer(lo, hi + 1); }

    // True with probability p: a 64-bit word below p * 2^64.
    bool chance(double p);

    // One entry of a list, each with equal chance.
    template <std::size_t N>
    std::string_view one_of(const std::array<std::string_view, N>& list) {
        return list[below(static_cast<std::uint32_t>(N))];
    }

private:
    std::mt19937_64 engine_;
};

// The calling thread's generator, seeded from the system on first use.
// Any thread; the reference stays valid for the thread's lifetime.
PatchRng& thread_patch_rng();

}  // namespace varek
