#pragma once
// The check that lets a block function of vector lanes stand in for a C
// library function it copies operation by operation (sin_block,
// tan_block): another C library, or another version, may compute the
// function otherwise, and then the lanes must not be used.

#include <cstddef>

namespace varek {

using LaneBlock = void (*)(const float* in, float* out, std::size_t count);
using LibraryFunction = float (*)(float);

// Any thread (once, as the library loads). True when `lanes` gives the bits
// of `library` for 2048 arguments: half spread over [-130, 130], half
// random float bit patterns of magnitude below 128, both signs.
bool lanes_match_library(LaneBlock lanes, LibraryFunction library);

// Audio or any thread. `lanes` over the block when `in_lanes`, else
// `library` value by value.
inline void run_lanes_or_library(bool in_lanes, LaneBlock lanes, LibraryFunction library, const float* in,
                                 float* out, std::size_t count) {
    if (in_lanes) {
        lanes(in, out, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = library(in[i]);
}

}  // namespace varek
