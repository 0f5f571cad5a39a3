#pragma once
// Integer arithmetic that stops at the type's bounds instead of wrapping,
// and float-to-integer conversions that saturate: negative and
// not-a-number values give 0, values beyond the range give the maximum.

#include <cmath>
#include <cstdint>
#include <limits>

namespace varek {

inline constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

// Any thread.
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > U64_MAX - b ? U64_MAX : a + b;
}
constexpr std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    return (b != 0 && a > U64_MAX / b) ? U64_MAX : a * b;
}

// Any thread. floor(x) as u64: NaN and x < 1 give 0 (x is not negative when
// it is at least 1), x at or beyond 2^64 gives the maximum.
inline std::uint64_t saturating_u64(double x) {
    if (!(x >= 1.0)) return 0;
    if (x >= 18446744073709551616.0) return U64_MAX;
    return static_cast<std::uint64_t>(x);
}

}  // namespace varek
