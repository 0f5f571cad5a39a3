#pragma once
// Four floats (or 32-bit integers) side by side in one SSE register, for the
// loops that run four independent copies of the same arithmetic: four delay
// lines, four bands, four samples of a block. Each lane does exactly the
// IEEE operation the scalar code would, so results match it bit for bit;
// the type only saves the compiler from having to prove it may vectorise
// (which it refuses for loops with selects or flushes in them).
//
// GCC vector extensions: +, -, *, / and comparisons work lane by lane; a
// comparison gives an Int4 mask of -1 (true) or 0 per lane, and
// `mask ? a : b` selects lane by lane.

#include <cstdint>
#include <cstring>

#include <xmmintrin.h>

#include "dsp/flush.h"

namespace varek {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// Any thread. Four floats from (or to) memory of any alignment.
inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

// Any thread. The same value in every lane.
inline Float4 splat4(float x) {
    return Float4{x, x, x, x};
}
inline Int4 splat4i(std::int32_t x) {
    return Int4{x, x, x, x};
}

// Any thread. |v| lane by lane (the sign bit cleared, as std::fabs does).
inline Float4 abs4(Float4 v) {
    Int4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= splat4i(0x7fffffff);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Any thread. std::copysign lane by lane: the magnitude of `magnitude` with
// the sign bit of `sign`.
inline Float4 copysign4(Float4 magnitude, Float4 sign) {
    Int4 m, s;
    std::memcpy(&m, &magnitude, sizeof m);
    std::memcpy(&s, &sign, sizeof s);
    const Int4 bits = (m & splat4i(0x7fffffff)) | (s & splat4i(std::int32_t(0x80000000u)));
    std::memcpy(&magnitude, &bits, sizeof magnitude);
    return magnitude;
}

// Any thread. flush() lane by lane: 0 where |v| < FLUSH_THRESHOLD, else v.
inline Float4 flush4(Float4 v) {
    return abs4(v) < splat4(FLUSH_THRESHOLD) ? splat4(0.f) : v;
}

// Any thread. std::max, std::min and std::clamp lane by lane, with their
// exact choices: max(a, b) is b where a < b, min(a, b) is b where b < a,
// clamp(v, lo, hi) is lo where v < lo, else hi where hi < v, else v.
inline Float4 max4(Float4 a, Float4 b) {
    return a < b ? b : a;
}
inline Float4 min4(Float4 a, Float4 b) {
    return b < a ? b : a;
}
inline Float4 clamp4(Float4 v, float lo, float hi) {
    return v < lo ? splat4(lo) : (hi < v ? splat4(hi) : v);
}

// Any thread. Conversions as static_cast does them for values an int32
// holds: int to nearest float, float truncated toward zero.
inline Float4 to_float4(Int4 v) {
    return __builtin_convertvector(v, Float4);
}
inline Int4 truncate4(Float4 v) {
    return __builtin_convertvector(v, Int4);
}

// Any thread. Transposes the 4 x 4 matrix whose rows are a, b, c, d: row k
// becomes lane k of each of the four.
inline void transpose4(Float4& a, Float4& b, Float4& c, Float4& d) {
    const Float4 ab_low = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 ab_high = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 cd_low = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 cd_high = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(ab_low, cd_low, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab_low, cd_low, 2, 3, 6, 7);
    c = __builtin_shufflevector(ab_high, cd_high, 0, 1, 4, 5);
    d = __builtin_shufflevector(ab_high, cd_high, 2, 3, 6, 7);
}

// Any thread. Whether every lane of a comparison's mask is true.
inline bool all4(Int4 mask) {
    Float4 v;
    std::memcpy(&v, &mask, sizeof v);
    return _mm_movemask_ps(v) == 0xf;
}

// Any thread. Whether any lane of a comparison's mask is true.
inline bool any4(Int4 mask) {
    Float4 v;
    std::memcpy(&v, &mask, sizeof v);
    return _mm_movemask_ps(v) != 0;
}

// Any thread. The bits of every lane ORed together: 0 when all four lanes
// are +0.
inline std::uint32_t or_bits4(Float4 v) {
    Int4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return std::uint32_t(bits[0] | bits[1] | bits[2] | bits[3]);
}

}  // namespace varek
