#pragma once
// The small xoshiro128+ generator behind every noise source of the voice.
// Each unit carries its own copy with a fixed seed, so renders repeat exactly.

#include <cstdint>

namespace varek {

struct Xoshiro128Plus {
    std::uint32_t s0, s1, s2, s3;

    // Audio thread. One step; the result is the sum taken before the update.
    std::uint32_t next() {
        const std::uint32_t result = s0 + s3;
        const std::uint32_t t = s1 << 9;
        s2 ^= s0;
        s3 ^= s1;
        s1 ^= s2;
        s0 ^= s3;
        s2 ^= t;
        s3 = (s3 << 11) | (s3 >> 21);
        return result;
    }

    // Audio thread. One step mapped to a white sample in [-1, 1).
    float next_bipolar() { return float(next()) * 0x1p-32f * 2.f - 1.f; }
};

}  // namespace varek
