#include "dsp/sin_block.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <immintrin.h>

#include "dsp/lanes_match_library.h"

namespace varek {

namespace {

// GNU libc's single-precision sine on processors with AVX2 and FMA (the
// variant its resolver picks there): the argument in double, less the
// nearest multiple of pi/2 (below 120), then a sine or a cosine polynomial
// by the quadrant, evaluated with fused multiply-adds and rounded to float
// once. The same operations lane by lane give the same bits. Below 2^-12
// the sine is the argument itself and the cosine 1; arguments from 120 on
// (and infinities, NaN) take the library's other paths and are handed to it.
constexpr std::uint64_t SIN_HALF_PI_INVERSE = 0x41645f306dc9c883;  // 2 / pi * 2^24
constexpr std::uint64_t SIN_HALF_PI = 0x3ff921fb54442d18;
constexpr std::uint64_t SIN_S1 = 0xbfc555545995a603, SIN_S2 = 0x3f81107605230bc4, SIN_S3 = 0xbf2994eb3774cf24;
// The cosine's coefficients; quadrants 2 and 3 (n & 2) use them negated.
constexpr std::uint64_t SIN_C0 = 0x3ff0000000000000, SIN_C1 = 0xbfdffffffd0c621c, SIN_C2 = 0x3fa55553e1068f19,
                        SIN_C3 = 0xbf56c087e89a359d, SIN_C4 = 0x3ef99343027bf8c3;
// Exponent fields (the top 12 bits less the sign) of 2^-12 and of 120.
constexpr std::int32_t SIN_TINY_TOP = 0x397, SIN_LARGE_TOP = 0x42f;

__attribute__((target("avx2,fma"), optimize("fp-contract=off"))) __m256d sin_constant(std::uint64_t bits) {
    return _mm256_castsi256_pd(_mm256_set1_epi64x(std::int64_t(bits)));
}

// Four lanes from `in` to `out`: the sine, or with QUARTER 1 the cosine,
// which the library computes as the sine a quadrant on (the polynomial and
// sign of quadrant n + 1 on the argument less n pi/2). The lanes of large
// arguments are left to the library.
template <int QUARTER>
__attribute__((target("avx2,fma"), optimize("fp-contract=off"))) void sin_four(const float* in, float* out) {
    const __m128 y = _mm_loadu_ps(in);
    const __m128i top = _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(y), 20), _mm_set1_epi32(0x7ff));
    const __m128i tiny = _mm_cmpgt_epi32(_mm_set1_epi32(SIN_TINY_TOP + 1), top);
    const __m128i other = _mm_cmpgt_epi32(top, _mm_set1_epi32(SIN_LARGE_TOP - 1));

    const __m256d x = _mm256_cvtps_pd(y);
    const __m128i truncated = _mm256_cvttpd_epi32(_mm256_mul_pd(x, sin_constant(SIN_HALF_PI_INVERSE)));
    const __m128i n = _mm_srai_epi32(_mm_add_epi32(truncated, _mm_set1_epi32(0x800000)), 24);
    const __m256d reduced = _mm256_fnmadd_pd(_mm256_cvtepi32_pd(n), sin_constant(SIN_HALF_PI), x);
    const __m256d x2 = _mm256_mul_pd(reduced, reduced);

    const __m256i n64 = _mm256_cvtepi32_epi64(_mm_add_epi32(n, _mm_set1_epi32(QUARTER)));
    const __m256i odd =
        _mm256_cmpeq_epi64(_mm256_and_si256(n64, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1));
    // The sign bit in the lanes of quadrants 2 and 3.
    const __m256d second_half =
        _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(n64, _mm256_set1_epi64x(2)), 62));

    // Even quadrants: the sine of the reduced argument, negative in quadrant 2.
    const __m256d signed_x = _mm256_xor_pd(reduced, second_half);
    const __m256d x3 = _mm256_mul_pd(x2, signed_x);
    const __m256d x5 = _mm256_mul_pd(x2, x3);
    const __m256d sine = _mm256_fmadd_pd(_mm256_fmadd_pd(x2, sin_constant(SIN_S3), sin_constant(SIN_S2)), x5,
                                         _mm256_fmadd_pd(x3, sin_constant(SIN_S1), signed_x));

    // Odd quadrants: the cosine, negated in quadrant 3.
    const auto c = [&](std::uint64_t bits) { return _mm256_xor_pd(sin_constant(bits), second_half); };
    const __m256d x4 = _mm256_mul_pd(x2, x2);
    const __m256d x6 = _mm256_mul_pd(x2, x4);
    const __m256d low = _mm256_fmadd_pd(x4, c(SIN_C2), _mm256_fmadd_pd(x2, c(SIN_C1), c(SIN_C0)));
    const __m256d cosine = _mm256_fmadd_pd(_mm256_fmadd_pd(x2, c(SIN_C4), c(SIN_C3)), x6, low);

    // The library's own lanes from the arguments kept aside (`out` may be
    // `in`).
    const int handed_over = _mm_movemask_ps(_mm_castsi128_ps(other));
    std::array<float, 4> arguments;
    _mm_storeu_ps(arguments.data(), y);
    const __m128 result = _mm256_cvtpd_ps(_mm256_blendv_pd(sine, cosine, _mm256_castsi256_pd(odd)));
    const __m128 tiny_result = QUARTER == 0 ? y : _mm_set1_ps(1.f);
    _mm_storeu_ps(out, _mm_blendv_ps(result, tiny_result, _mm_castsi128_ps(tiny)));
    for (int k = 0; handed_over != 0 && k < 4; ++k)
        if (handed_over & (1 << k)) out[k] = QUARTER == 0 ? std::sin(arguments[k]) : std::cos(arguments[k]);
}

float sin_of(float x) {
    return std::sin(x);
}
float cos_of(float x) {
    return std::cos(x);
}

template <int QUARTER>
__attribute__((target("avx2,fma"), optimize("fp-contract=off"))) void sin_lanes(const float* in, float* out,
                                                                                std::size_t count) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) sin_four<QUARTER>(in + i, out + i);
    for (; i < count; ++i) out[i] = QUARTER == 0 ? sin_of(in[i]) : cos_of(in[i]);
}

// The lanes only where the library itself takes the fused path, and only
// if it agrees with them.
bool sin_lanes_agree() {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) return false;
    return lanes_match_library(sin_lanes<0>, sin_of) && lanes_match_library(sin_lanes<1>, cos_of);
}

const bool SIN_LANES = sin_lanes_agree();

}  // namespace

void sin_block(const float* in, float* out, std::size_t count) {
    run_lanes_or_library(SIN_LANES, sin_lanes<0>, sin_of, in, out, count);
}

void cos_block(const float* in, float* out, std::size_t count) {
    run_lanes_or_library(SIN_LANES, sin_lanes<1>, cos_of, in, out, count);
}

bool sin_block_in_lanes() {
    return SIN_LANES;
}

}  // namespace varek
