#pragma once
// The slow wobble of an FDN reverb tank's eight delay lines, sample by
// sample: each line's LFO phase steps on, its target delay follows the
// phase's sine (half a sample either way around the line's base delay), and
// its delay glides toward the target. Kept apart from the tank so that it can
// run in vector lanes: the lines side by side, and two tanks side by side.

#include <array>
#include <cstddef>

namespace varek {

// Per-sample approach of a delay (line or diffuser) to its target.
inline constexpr float FDN_GLIDE = 0.02f;
// The longest run the stepping below hands out delays for.
inline constexpr std::size_t FDN_MODULATION_RUN = 64;

// One tank's eight lines: per line its LFO phase (cycles, in [0, 1)) and
// increment (in [0, 1)), base delay, longest delay, and the delay and its
// target.
struct FdnLineModulation {
    std::array<float, 8> phase, increment, base, top, current, target;
};

// Per line, the delays of a run: delays[k][n] is line k's delay at sample n
// before that sample's glide, the delay sample n reads at.
using FdnRunDelays = std::array<std::array<float, FDN_MODULATION_RUN>, 8>;

// Any thread. `count` samples of the eight lines, lane by lane the operations
// of FdnReverb::process: phase += increment (less 1 from 1 on), target =
// clamp(base + 0.5 poly_sine(phase), 1, max(1, top)), current += (target -
// current) * FDN_GLIDE. With `delays` (count at most FDN_MODULATION_RUN)
// each sample's delay before its glide is kept there too.
void step_line_modulation(FdnLineModulation& m, std::size_t count, FdnRunDelays* delays = nullptr);

// Any thread. step_line_modulation of two tanks side by side, with the bits
// of each alone.
void step_line_modulation_pair(FdnLineModulation& a, FdnLineModulation& b, std::size_t count);

}  // namespace varek
