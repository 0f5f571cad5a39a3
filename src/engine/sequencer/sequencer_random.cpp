/*
 * Seeds a Mersenne Twister from 64 bits and builds floats and unbiased integers from its 32-bit
 * words. Each thread also gets its own generator, seeded from std::random_device on first use.
 */
#include "engine/sequencer/sequencer_random.h"

#include <cmath>

namespace varek {

namespace {

std::mt19937 seeded_engine(std::uint64_t seed) {
    // Both 32-bit halves feed the seed sequence, so seeds that differ only in their high bits give
    // different streams.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    return std::mt19937(sequence);
}

}  // namespace

SequencerRandom::SequencerRandom(std::uint64_t seed) : engine_(seeded_engine(seed)) {}

SequencerRandom SequencerRandom::from_system() {
    std::random_device device;
    const std::uint64_t high = device();
    const std::uint64_t low = device();
    return SequencerRandom((high << 32) ^ low);
}

float SequencerRandom::uniform(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const float value = lo + unit() * (hi - lo);
    // Rounding can land the sum exactly on hi, so it is stepped back to keep the range half-open.
    return value < hi ? value : std::nextafter(hi, lo);
}

std::uint32_t SequencerRandom::below(std::uint32_t n) {
    if (n == 0) return 0;
    std::uint64_t product = std::uint64_t(next_u32()) * n;
    // Only a low word below n can fall in the biased zone. The threshold is 2^32 mod n, and for n
    // = 3 that is 1.
    if (static_cast<std::uint32_t>(product) < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (static_cast<std::uint32_t>(product) < threshold) product = std::uint64_t(next_u32()) * n;
    }
    return static_cast<std::uint32_t>(product >> 32);
}

SequencerRandom& thread_sequencer_random() {
    // Each thread seeds its own generator on its first call.
    thread_local SequencerRandom random = SequencerRandom::from_system();
    return random;
}

}  // namespace varek
