/*
 * Runs a block function and a scalar library function over one fixed set of 2048 generated
 * arguments, and reports whether every result matches bit for bit.
 */
#include "dsp/lanes_match_library.h"

#include <array>
#include <bit>
#include <cstdint>

namespace varek {

bool lanes_match_library(LaneBlock lanes, LibraryFunction library) {
    constexpr std::size_t COUNT = 2048;
    std::array<float, COUNT> in, out;
    // A fixed seed, so each call tests the same arguments.
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t i = 0; i < COUNT; ++i) {
        state = state * 1664525u + 1013904223u;
        // The second half takes the remainder as magnitude bits and shifts the state's low bit
        // into the sign bit, so both signs appear.
        in[i] = i < COUNT / 2 ? (float(state >> 8) / float(1 << 24) - 0.5f) * 260.f
                              : std::bit_cast<float>((state >> 1) % 0x43000000u | state << 31);
    }
    lanes(in.data(), out.data(), COUNT);
    // Bits rather than ==: +0 and -0 count as different, and identical NaNs count as equal.
    for (std::size_t i = 0; i < COUNT; ++i)
        if (std::bit_cast<std::uint32_t>(out[i]) != std::bit_cast<std::uint32_t>(library(in[i])))
            return false;
    return true;
}

}  // namespace varek
