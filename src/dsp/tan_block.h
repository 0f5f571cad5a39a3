#pragma once
// std::tan over a block of floats: the phaser turns every sample's sweep
// frequency into its allpass coefficient through a tangent, and takes a
// block of them in a pass of their own, off its chain's path.

#include <cmath>
#include <cstddef>

namespace varek {

// Any thread. out[i] = std::tan(in[i]) for i < count; `in` and `out` may be
// the same array.
inline void tan_block(const float* in, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = std::tan(in[i]);
}

}  // namespace varek
