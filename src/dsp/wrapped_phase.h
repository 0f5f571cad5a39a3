#pragma once
// An LFO's phase as the effects keep it, a float running sum that wraps:
// phase += step, then less `wrap` once it reaches `wrap`, sample after
// sample. A unit at rest moves only its phase, and many samples of it can be
// taken in one step with the same bits: while the phase stays within one
// binade below the wrap, every sample adds the same whole number of the
// binade's units in the last place (the step rounded to that grid, which
// does not depend on where on the grid the phase stands; a step that ends
// exactly halfway rounds to even, the same from an even place on).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace varek {

// Any thread. `count` samples of `phase += step; if (phase >= wrap) phase -=
// wrap;` in float, bit for bit: the samples that stay within the phase's
// binade below the wrap in one step each run, the ones that cross a binade
// or wrap (and any phase, step or wrap it cannot take so: not positive,
// not a number, tiny or huge) one at a time.
inline void advance_wrapped_phase(float& phase, float step, float wrap, std::size_t count) {
    const auto one_sample = [&] {
        phase += step;
        if (phase >= wrap) phase -= wrap;
        --count;
    };
    while (count > 0) {
        if (!(step > 0.f) || !(phase >= 0x1p-60f) || !(phase < wrap) || !(wrap <= 0x1p60f)) {
            one_sample();
            continue;
        }
        // The phase is place * unit, its binade [2^23, 2^24) units.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(phase);
        const std::uint32_t biased = bits >> 23;
        const std::int64_t place = std::int64_t((bits & 0x7fffffu) | 0x800000u);
        const double unit = std::bit_cast<double>(std::uint64_t(biased - 150 + 1023) << 52);
        const double top = std::min(unit * 0x1p24, double(wrap));
        const double cells = double(step) / unit;  // exact
        if (!(cells < 0x1p24)) {
            one_sample();
            continue;
        }
        const auto whole = std::int64_t(cells);
        const double part = cells - double(whole);
        if (part == 0.5 && (place & 1) != 0) {
            // A halfway step from an odd place: the next place is even.
            one_sample();
            continue;
        }
        const std::int64_t added = part < 0.5 ? whole : part > 0.5 ? whole + 1 : whole + (whole & 1);
        if (added == 0) return;  // every sum rounds back to the phase
        // Sample j lands on place + j * added; it and its neighbour above
        // stay below the top.
        const std::int64_t steps = (std::int64_t(std::ceil(top / unit)) - 2 - place) / added;
        if (steps < 1) {
            one_sample();
            continue;
        }
        const std::size_t taken = std::min(std::size_t(steps), count);
        phase = float(double(place + std::int64_t(taken) * added) * unit);
        count -= taken;
    }
}

}  // namespace varek
