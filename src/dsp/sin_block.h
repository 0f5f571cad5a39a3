#pragma once
// std::sin and std::cos over a block of floats, four at a time, with the C
// library's own bits: the effects whose LFOs or oscillators call them per
// sample (phaser, chorus, wavefolder, frequency shifter) get them in one
// pass instead of a call each, and sound exactly as before.

#include <cstddef>

namespace varek {

// Any thread. out[i] = std::sin(in[i]) bit for bit for i < count; `in` and
// `out` may be the same array.
void sin_block(const float* in, float* out, std::size_t count);

// Any thread. out[i] = std::cos(in[i]) bit for bit, likewise.
void cos_block(const float* in, float* out, std::size_t count);

// Any thread. Whether sin_block and cos_block run in vector lanes here: on
// processors with AVX2 and FMA, where the C library's sine and cosine gave
// the lanes' bits in the check at load; elsewhere they call the library for
// each value.
bool sin_block_in_lanes();

}  // namespace varek
