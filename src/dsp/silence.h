#pragma once
// Telling silence apart cheaply: units at rest pass over blocks of exact
// silence instead of computing zeros from zeros.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace varek {

// Any thread. Whether every sample is 0 (of either sign). The magnitudes'
// bits are ORed together without an early exit, a loop the compiler turns
// into vector instructions.
inline bool all_zero(const float* samples, std::size_t count) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t b;
        std::memcpy(&b, samples + i, sizeof b);
        bits |= b & 0x7fffffffu;
    }
    return bits == 0;
}

// Any thread. Whether every sample is +0 exactly (bits all clear): what a
// unit at rest needs to know to pass over a block bit for bit, where the
// sign of a zero could still show in its output.
inline bool all_plus_zero(const float* samples, std::size_t count) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t b;
        std::memcpy(&b, samples + i, sizeof b);
        bits |= b;
    }
    return bits == 0;
}

}  // namespace varek
