#pragma once
// std::tan over a block of floats, four at a time, with the C library's own
// bits: the phaser turns every sample's sweep frequency into its allpass
// coefficient through a tangent, and gets a block of them in one pass.

#include <cstddef>

namespace varek {

// Any thread. out[i] = std::tan(in[i]) bit for bit for i < count; `in` and
// `out` may be the same array.
void tan_block(const float* in, float* out, std::size_t count);

// Any thread. Whether tan_block runs in vector lanes here: on processors
// with AVX2, where the C library's tangent gave the lanes' bits in the
// check at load; elsewhere it calls std::tan for each value.
bool tan_block_in_lanes();

}  // namespace varek
