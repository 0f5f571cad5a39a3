/*
 * Turns the raw words of one 64-bit Mersenne Twister into the randomizer's draws: a bounded float,
 * an unbiased bounded integer and a coin with any probability. It also keeps one generator per
 * thread, seeded on first use.
 */
#include "randomizer/patch_rng.h"

#include <bit>

namespace varek {

PatchRng PatchRng::from_system() {
    std::random_device device;
    const std::uint64_t high = device();
    const std::uint64_t low = device();
    return PatchRng((high << 32) ^ low);
}

float PatchRng::uniform(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const float span = hi - lo;
    for (;;) {
        const std::uint32_t bits = (next_u32() >> 9) | 0x3f800000u;
        const float unit = std::bit_cast<float>(bits) - 1.f;
        const float value = unit * span + lo;
        if (value < hi) return value;
    }
}

std::uint32_t PatchRng::below(std::uint32_t n) {
    if (n == 0) return 0;
    std::uint64_t product = static_cast<std::uint64_t>(next_u32()) * n;
    auto low = static_cast<std::uint32_t>(product);
    if (low < n) {
        // This is 2^32 mod n: for n = 6 it is 4, so a low word of 0 to 3 is drawn again and each
        // of the six results keeps an equal share.
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(next_u32()) * n;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

bool PatchRng::chance(double p) {
    // Both edge cases still spend one word, so each call advances the engine by the same amount
    // whatever p is; a NaN p also lands here.
    if (!(p > 0.0)) {
        next_u64();
        return false;
    }
    if (p >= 1.0) {
        next_u64();
        return true;
    }
    const auto threshold = static_cast<std::uint64_t>(p * 18446744073709551616.0);
    return next_u64() < threshold;
}

PatchRng& thread_patch_rng() {
    thread_local PatchRng rng = PatchRng::from_system();
    return rng;
}

}  // namespace varek
