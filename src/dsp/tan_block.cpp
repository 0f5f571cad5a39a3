#include "dsp/tan_block.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <immintrin.h>

#include "dsp/lanes_match_library.h"

namespace varek {

namespace {

// GNU libc's single-precision tangent (the one variant it has on x86-64,
// plain SSE arithmetic): arguments beyond pi/4 lose the nearest multiple of
// pi/2 in double and go on as a float pair (head and tail); the classic
// float kernel then evaluates its polynomial, near pi/4 on the distance to
// pi/4, and for odd multiples takes -1 / tan carefully. Every operation
// lane by lane as the library does it gives the same bits. Arguments from
// 120 on, and those whose reduced value falls below 2^-13, take paths of
// their own and are handed to the library.
constexpr std::uint64_t TAN_HALF_PI_INVERSE = 0x41645f306dc9c883;  // 2 / pi * 2^24
constexpr std::uint64_t TAN_HALF_PI = 0x3ff921fb54442d18;
constexpr std::uint32_t TAN_QUARTER_PI = 0x3f490fda, TAN_QUARTER_PI_TAIL = 0x33222168;
constexpr std::uint32_t TAN_TINY = 0x39000000;          // 2^-13
constexpr std::uint32_t TAN_NEAR_QUARTER = 0x3f2ca13f;  // 0.6744: above it, tan(pi/4 - x)
constexpr std::int32_t TAN_LARGE_TOP = 0x42f;           // exponent field of 120
// The polynomial's coefficients: T0 = 1/3, the odd ones T1..T11 and the
// even ones T2..T12, highest first.
constexpr std::uint32_t TAN_T0 = 0x3eaaaaab;
constexpr std::uint32_t TAN_ODD[6] = {0xb79bae5f, 0x38a3f445, 0x3a1a26c8, 0x3b6b6916, 0x3cb327a4, 0x3e088889};
constexpr std::uint32_t TAN_EVEN[6] = {0x37d95384, 0x3895c07a, 0x398137b9,
                                       0x3abede48, 0x3c11371f, 0x3d5d0dd1};

#define VAREK_TAN_LANES __attribute__((target("avx2"), optimize("fp-contract=off")))

VAREK_TAN_LANES __m256 tan_single(std::uint32_t bits) {
    return _mm256_castsi256_ps(_mm256_set1_epi32(std::int32_t(bits)));
}
VAREK_TAN_LANES __m256d tan_double(std::uint64_t bits) {
    return _mm256_castsi256_pd(_mm256_set1_epi64x(std::int64_t(bits)));
}
VAREK_TAN_LANES __m256i tan_below(__m256i bits, std::uint32_t limit) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(std::int32_t(limit)), bits);  // both below 2^31
}
VAREK_TAN_LANES __m256 tan_select(__m256i mask, __m256 if_set, __m256 otherwise) {
    return _mm256_blendv_ps(otherwise, if_set, _mm256_castsi256_ps(mask));
}

// Four arguments less the nearest multiple n of pi/2, in double, as a float
// head and tail; n in `multiple`.
VAREK_TAN_LANES void tan_reduce(__m128 input, __m128& head, __m128& tail, __m128i& multiple) {
    const __m256d wide = _mm256_cvtps_pd(input);
    const __m128i truncated = _mm256_cvttpd_epi32(_mm256_mul_pd(wide, tan_double(TAN_HALF_PI_INVERSE)));
    multiple = _mm_srai_epi32(_mm_add_epi32(truncated, _mm_set1_epi32(0x800000)), 24);
    const __m256d reduced =
        _mm256_sub_pd(wide, _mm256_mul_pd(_mm256_cvtepi32_pd(multiple), tan_double(TAN_HALF_PI)));
    head = _mm256_cvtpd_ps(reduced);
    tail = _mm256_cvtpd_ps(_mm256_sub_pd(reduced, _mm256_cvtps_pd(head)));
}

// Eight lanes from `in` to `out`; the lanes the library computes another
// way are left to it.
VAREK_TAN_LANES void tan_eight(const float* in, float* out) {
    const __m256 input = _mm256_loadu_ps(in);
    const __m256i magnitude = _mm256_and_si256(_mm256_castps_si256(input), _mm256_set1_epi32(0x7fffffff));
    const __m256i small = tan_below(magnitude, TAN_QUARTER_PI + 1);
    __m256i other = _mm256_andnot_si256(
        small, _mm256_cmpgt_epi32(_mm256_srli_epi32(magnitude, 20), _mm256_set1_epi32(TAN_LARGE_TOP - 1)));

    // Beyond pi/4 the kernel gets head x and tail y of the reduced argument,
    // and gives -1 / tan where n is odd.
    __m128 head_low, head_high, tail_low, tail_high;
    __m128i n_low, n_high;
    tan_reduce(_mm256_castps256_ps128(input), head_low, tail_low, n_low);
    tan_reduce(_mm256_extractf128_ps(input, 1), head_high, tail_high, n_high);
    const __m256i n = _mm256_set_m128i(n_high, n_low);
    const __m256i odd = _mm256_andnot_si256(
        small, _mm256_cmpeq_epi32(_mm256_and_si256(n, _mm256_set1_epi32(1)), _mm256_set1_epi32(1)));
    __m256 x = tan_select(small, input, _mm256_set_m128(head_high, head_low));
    __m256 y = _mm256_andnot_ps(_mm256_castsi256_ps(small), _mm256_set_m128(tail_high, tail_low));

    // The kernel.
    const __m256i x_bits = _mm256_castps_si256(x);
    const __m256i x_magnitude = _mm256_and_si256(x_bits, _mm256_set1_epi32(0x7fffffff));
    other = _mm256_or_si256(other, tan_below(x_magnitude, TAN_TINY));
    const __m256i near_quarter = _mm256_cmpgt_epi32(x_magnitude, _mm256_set1_epi32(TAN_NEAR_QUARTER));
    const __m256 sign_bit = _mm256_castsi256_ps(_mm256_set1_epi32(std::int32_t(0x80000000u)));
    const __m256 x_sign = _mm256_and_ps(_mm256_castsi256_ps(x_bits), sign_bit);
    {
        // Near pi/4: the distance of |x| to pi/4 (y negated with x).
        const __m256 z = _mm256_sub_ps(tan_single(TAN_QUARTER_PI), _mm256_xor_ps(x, x_sign));
        const __m256 w = _mm256_sub_ps(tan_single(TAN_QUARTER_PI_TAIL), _mm256_xor_ps(y, x_sign));
        const __m256 distance = _mm256_add_ps(w, z);
        const __m256 too_close =
            _mm256_cmp_ps(_mm256_andnot_ps(sign_bit, distance), tan_single(TAN_TINY), _CMP_LT_OQ);
        other = _mm256_or_si256(other, _mm256_and_si256(near_quarter, _mm256_castps_si256(too_close)));
        x = tan_select(near_quarter, distance, x);
        y = _mm256_andnot_ps(_mm256_castsi256_ps(near_quarter), y);
    }
    const __m256 z = _mm256_mul_ps(x, x);
    const __m256 s = _mm256_mul_ps(x, z);
    const __m256 w = _mm256_mul_ps(z, z);
    __m256 even = tan_single(TAN_EVEN[0]), odd_terms = tan_single(TAN_ODD[0]);
    for (int k = 1; k < 6; ++k) {
        even = _mm256_add_ps(_mm256_mul_ps(even, w), tan_single(TAN_EVEN[k]));
        odd_terms = _mm256_add_ps(_mm256_mul_ps(odd_terms, w), tan_single(TAN_ODD[k]));
    }
    __m256 r = _mm256_add_ps(_mm256_mul_ps(even, z), odd_terms);
    r = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(r, s), y), z);
    r = _mm256_add_ps(_mm256_mul_ps(s, tan_single(TAN_T0)), _mm256_add_ps(y, r));
    const __m256 sum = _mm256_add_ps(x, r);

    // Near pi/4: v - 2 (x - (sum^2 / (sum + v) - r)) with v = 1 for tan and
    // -1 for -1 / tan, signed as the kernel's argument.
    const __m256 one = tan_single(0x3f800000), minus_one = tan_single(0xbf800000);
    const __m256 v = tan_select(odd, minus_one, one);
    const __m256 difference =
        _mm256_sub_ps(x, _mm256_sub_ps(_mm256_div_ps(_mm256_mul_ps(sum, sum), _mm256_add_ps(sum, v)), r));
    const __m256 folded = _mm256_xor_ps(_mm256_sub_ps(v, _mm256_add_ps(difference, difference)), x_sign);
    // Elsewhere, for odd n: -1 / (x + r), the first quotient corrected on
    // the high halves of the sum and of itself.
    const __m256 high_half = _mm256_castsi256_ps(_mm256_set1_epi32(std::int32_t(0xfffff000u)));
    const __m256 a = _mm256_div_ps(minus_one, sum);
    const __m256 sum_head = _mm256_and_ps(sum, high_half);
    const __m256 sum_tail = _mm256_sub_ps(r, _mm256_sub_ps(sum_head, x));
    const __m256 t = _mm256_and_ps(a, high_half);
    const __m256 correction =
        _mm256_add_ps(_mm256_mul_ps(sum_tail, t), _mm256_add_ps(_mm256_mul_ps(sum_head, t), one));
    const __m256 cotangent = _mm256_add_ps(t, _mm256_mul_ps(correction, a));

    // The library's own lanes from the arguments kept aside (`out` may be
    // `in`).
    const int handed_over = _mm256_movemask_ps(_mm256_castsi256_ps(other));
    std::array<float, 8> arguments;
    _mm256_storeu_ps(arguments.data(), input);
    _mm256_storeu_ps(out, tan_select(near_quarter, folded, tan_select(odd, cotangent, sum)));
    for (int k = 0; handed_over != 0 && k < 8; ++k)
        if (handed_over & (1 << k)) out[k] = std::tan(arguments[k]);
}

VAREK_TAN_LANES void tan_lanes(const float* in, float* out, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) tan_eight(in + i, out + i);
    for (; i < count; ++i) out[i] = std::tan(in[i]);
}

// The lanes only if the library agrees with them.
float tan_of(float x) {
    return std::tan(x);
}

bool tan_lanes_agree() {
    if (!__builtin_cpu_supports("avx2")) return false;
    return lanes_match_library(tan_lanes, tan_of);
}

const bool TAN_LANES = tan_lanes_agree();

#undef VAREK_TAN_LANES

}  // namespace

void tan_block(const float* in, float* out, std::size_t count) {
    run_lanes_or_library(TAN_LANES, tan_lanes, tan_of, in, out, count);
}

bool tan_block_in_lanes() {
    return TAN_LANES;
}

}  // namespace varek
