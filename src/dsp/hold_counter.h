#pragma once
// A sample-and-hold's counter: each sample adds one and, once it reaches the
// hold, takes the hold off again. A unit at rest moves only this counter, so
// it is stepped over a whole block at once where that gives the same bits.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace varek {

// Any thread. How many binary places after the point `x` needs (x * 2^n is
// a whole number for n at least this), or -1 for a negative, subnormal or
// non-finite x.
inline int hold_counter_fraction_bits(float x) {
    if (x == 0.f) return 0;
    if (!(x > 0.f) || !std::isnormal(x)) return -1;
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int exponent = int(bits >> 23) - 127;
    const int zeros = std::countr_zero((bits & 0x7fffffu) | 0x800000u);
    const int places = 23 - exponent - zeros;
    return places > 0 ? places : 0;
}

// Any thread. `counter` after `count` samples of
//     counter += 1; if (counter >= hold) counter -= hold;
// in float, bit for bit. While counter and hold are multiples of 2^-n small
// enough that every value the steps meet (below hold + 1) is a whole number
// of 2^-n under 2^24, each step is exact: whole-number arithmetic, and from
// a counter below the hold (at least one) a step is one addition modulo the
// hold. Anything else is stepped sample by sample.
inline float advance_hold_counter(float counter, float hold, std::size_t count) {
    const int counter_places = hold_counter_fraction_bits(counter);
    const int hold_places = hold_counter_fraction_bits(hold);
    const int places = std::max(counter_places, hold_places);
    if (counter_places >= 0 && hold_places >= 0 && places <= 24 && hold >= 1.f && counter < hold) {
        const double unit = std::ldexp(1.0, places);
        const auto whole_hold = std::uint64_t(double(hold) * unit);
        const auto whole_counter = std::uint64_t(double(counter) * unit);
        const auto one = std::uint64_t(unit);
        if (whole_hold + one <= (std::uint64_t(1) << 24))
            return float(double((whole_counter + std::uint64_t(count) % whole_hold * one) % whole_hold) /
                         unit);
    }
    for (std::size_t i = 0; i < count; ++i) {
        counter += 1.f;
        if (counter >= hold) counter -= hold;
    }
    return counter;
}

}  // namespace varek
