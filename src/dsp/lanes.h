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

// Every lane's bits ORed (or ANDed) together.
template <std::size_t W>
[[gnu::always_inline]] inline std::int32_t or_lanes(const IntN<W>& v) {
    if constexpr (W == 4) {
        return v[0] | v[1] | v[2] | v[3];
    } else {
        return or_lanes<W / 2>(low_half<W>(v) | high_half<W>(v));
    }
}
template <std::size_t W>
[[gnu::always_inline]] inline std::int32_t and_lanes(const IntN<W>& v) {
    if constexpr (W == 4) {
        return v[0] & v[1] & v[2] & v[3];
    } else {
        return and_lanes<W / 2>(low_half<W>(v) & high_half<W>(v));
    }
}

// Whether any (every) lane of a comparison's mask is true.
template <std::size_t W>
[[gnu::always_inline]] inline bool any_lanes(const IntN<W>& mask) {
    return or_lanes<W>(mask) != 0;
}
template <std::size_t W>
[[gnu::always_inline]] inline bool all_lanes(const IntN<W>& mask) {
    return and_lanes<W>(mask) == -1;
}

}  // namespace varek
