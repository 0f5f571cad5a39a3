#pragma once
// The random source of the pattern tools (generators, the random lane shape,
// step randomizing). The product uses one generator per thread, seeded from
// the operating system, so every press of "GEN" or "Randomize" differs; tests
// build one with a fixed seed and get the same patterns on every run.
//
// Every draw is defined on the generator's raw 32-bit words, so a seeded run
// is the same on every platform (no library distribution is involved).

#include <cstdint>
#include <random>

namespace varek {

class SequencerRandom {
public:
    // Any thread.
    explicit SequencerRandom(std::uint64_t seed);

    // Any thread. A generator seeded from the operating system's entropy.
    static SequencerRandom from_system();

    std::uint32_t next_u32() { return static_cast<std::uint32_t>(engine_()); }

    // A float in [0, 1): the top 24 bits of a word times 2^-24.
    float unit() { return static_cast<float>(next_u32() >> 8) * 0x1p-24f; }

    // A float in [lo, hi); a result that rounds up to hi becomes the float
    // just below it. An empty range gives lo.
    float uniform(float lo, float hi);

    // An integer in [0, n), each with equal chance (widening multiply with
    // rejection); n = 0 gives 0.
    std::uint32_t below(std::uint32_t n);

    // An integer in [lo, hi], each with equal chance; hi below lo gives lo.
    int integer(int lo, int hi) {
        return hi > lo ? lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo) + 1)) : lo;
    }

    // True with chance p.
    bool chance(float p) { return unit() < p; }

private:
    std::mt19937 engine_;
};

// The calling thread's generator, seeded from the system on first use.
// Any thread; the reference stays valid for the thread's lifetime.
SequencerRandom& thread_sequencer_random();

}  // namespace varek
