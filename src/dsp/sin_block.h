#pragma once
// std::sin and std::cos over a block of floats: the effects whose LFOs or
// oscillators need one per sample (phaser, chorus, wavefolder, frequency
// shifter) take them in a pass of their own, off their recursions' paths,
// so the calls overlap instead of waiting on the filters.

#include <cmath>
#include <cstddef>

namespace varek {

// Any thread. out[i] = std::sin(in[i]) for i < count; `in` and `out` may be
// the same array.
inline void sin_block(const float* in, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = std::sin(in[i]);
}

// Any thread. out[i] = std::cos(in[i]), likewise.
inline void cos_block(const float* in, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = std::cos(in[i]);
}

}  // namespace varek
