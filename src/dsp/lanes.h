#pragma once
// W floats (or 32-bit integers) side by side, W = 4, 8 or 16: the lanes of a
// loop written once for every vector width (see vector_width.h). A loop is a
// template on W, always inlined into one function per width, and that
// function alone carries the instruction set of its width
// (`VAREK_LANES_8`, `VAREK_LANES_16`), so each width compiles to whole
// registers of its own kind. Everything here is inlined into those
// functions; no call ever passes lanes, so their calling convention (which
// would depend on the instruction set) never matters (the build silences the
// warning about it).
//
// As with Float4 (float4.h): +, -, *, / and comparisons work lane by lane, a
// comparison gives a mask of -1 or 0 per lane, `mask ? a : b` selects, and
// every lane does exactly the IEEE operation of the scalar code.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <xmmintrin.h>

#include "dsp/flush.h"

// The instruction sets of the eight- and sixteen-lane forms.
#define VAREK_LANES_8 __attribute__((target("avx2")))
#define VAREK_LANES_16 __attribute__((target("avx512f")))

namespace varek {

template <std::size_t W>
struct Lanes;
template <>
struct Lanes<4> {
    using F = float __attribute__((vector_size(16)));
    using I = std::int32_t __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
    using F = float __attribute__((vector_size(32)));
    using I = std::int32_t __attribute__((vector_size(32)));
};
template <>
struct Lanes<16> {
    using F = float __attribute__((vector_size(64)));
    using I = std::int32_t __attribute__((vector_size(64)));
};

template <std::size_t W>
using FloatN = typename Lanes<W>::F;
template <std::size_t W>
using IntN = typename Lanes<W>::I;

// W floats from (or to) memory of any alignment.
template <std::size_t W>
[[gnu::always_inline]] inline FloatN<W> load_lanes(const float* p) {
    FloatN<W> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <std::size_t W>
[[gnu::always_inline]] inline IntN<W> load_int_lanes(const std::int32_t* p) {
    IntN<W> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <std::size_t W>
[[gnu::always_inline]] inline void store_lanes(float* p, const FloatN<W>& v) {
    std::memcpy(p, &v, sizeof v);
}

// The same value in every lane.
template <std::size_t W>
[[gnu::always_inline]] inline FloatN<W> splat_lanes(float x) {
    FloatN<W> v{};
    return v + x;
}
template <std::size_t W>
[[gnu::always_inline]] inline IntN<W> splat_int_lanes(std::int32_t x) {
    IntN<W> v{};
    return v + x;
}

// 0, 1, ..., W - 1.
template <std::size_t W>
[[gnu::always_inline]] inline IntN<W> lane_numbers() {
    IntN<W> v;
    for (std::size_t k = 0; k < W; ++k) v[k] = std::int32_t(k);
    return v;
}

// static_cast lane by lane for values an int32 holds: int to the nearest
// float, float truncated toward zero.
template <std::size_t W>
[[gnu::always_inline]] inline FloatN<W> to_float_lanes(const IntN<W>& v) {
    return __builtin_convertvector(v, FloatN<W>);
}
template <std::size_t W>
[[gnu::always_inline]] inline IntN<W> truncate_lanes(const FloatN<W>& v) {
    return __builtin_convertvector(v, IntN<W>);
}

// |v| lane by lane (the sign bit cleared, as std::fabs does).
template <std::size_t W>
[[gnu::always_inline]] inline FloatN<W> abs_lanes(const FloatN<W>& v) {
    IntN<W> bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    FloatN<W> r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

// flush() lane by lane: 0 where |v| < FLUSH_THRESHOLD, else v.
template <std::size_t W>
[[gnu::always_inline]] inline FloatN<W> flush_lanes(const FloatN<W>& v) {
    return abs_lanes<W>(v) < FLUSH_THRESHOLD ? FloatN<W>{} : v;
}

// The two halves of W lanes.
template <std::size_t W>
[[gnu::always_inline]] inline IntN<W / 2> low_half(const IntN<W>& v) {
    IntN<W / 2> h;
    std::memcpy(&h, &v, sizeof h);
    return h;
}
template <std::size_t W>
[[gnu::always_inline]] inline IntN<W / 2> high_half(const IntN<W>& v) {
    IntN<W / 2> h;
    std::memcpy(&h, reinterpret_cast<const char*>(&v) + sizeof h, sizeof h);
    return h;
}

// Whether any (every) lane's sign bit is set, as in a comparison's mask
// that is true: the lanes folded to four, whose sign bits one instruction of
// the base set gathers (far fewer instructions than folding down to one
// lane).
template <std::size_t W>
[[gnu::always_inline]] inline int lane_signs_folded_or(const IntN<W>& mask) {
    if constexpr (W == 4) {
        return _mm_movemask_ps(reinterpret_cast<__m128>(mask));
    } else {
        return lane_signs_folded_or<W / 2>(low_half<W>(mask) | high_half<W>(mask));
    }
}
template <std::size_t W>
[[gnu::always_inline]] inline int lane_signs_folded_and(const IntN<W>& mask) {
    if constexpr (W == 4) {
        return _mm_movemask_ps(reinterpret_cast<__m128>(mask));
    } else {
        return lane_signs_folded_and<W / 2>(low_half<W>(mask) & high_half<W>(mask));
    }
}
template <std::size_t W>
[[gnu::always_inline]] inline bool any_lanes(const IntN<W>& mask) {
    return lane_signs_folded_or<W>(mask) != 0;
}
template <std::size_t W>
[[gnu::always_inline]] inline bool all_lanes(const IntN<W>& mask) {
    return lane_signs_folded_and<W>(mask) == 0xf;
}

// Transposes the 8 x 8 matrix whose rows are r[0..7]: row k becomes lane k
// of each.
[[gnu::always_inline]] inline void transpose_8x8(FloatN<8> (&r)[8]) {
    FloatN<8> t[8], s[8];
    for (std::size_t i = 0; i < 8; i += 2) {
        t[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (std::size_t i = 0; i < 8; i += 4)
        for (std::size_t j = 0; j < 2; ++j) {
            s[i + 2 * j] = __builtin_shufflevector(t[i + j], t[i + j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            s[i + 2 * j + 1] = __builtin_shufflevector(t[i + j], t[i + j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (std::size_t i = 0; i < 4; ++i) {
        r[i] = __builtin_shufflevector(s[i], s[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[i + 4] = __builtin_shufflevector(s[i], s[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

}  // namespace varek
