#pragma once
// Helpers for effect tests: drive a unit over a signal and measure the
// result (gain at a frequency, where the output starts).

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "support/dsp_probe.h"

namespace varek::test {

inline constexpr std::size_t NOT_FOUND = std::numeric_limits<std::size_t>::max();

// Index of the first sample at or after `from` whose magnitude exceeds
// `threshold`; NOT_FOUND when there is none.
inline std::size_t first_above(std::span<const float> x, float threshold = 0.f, std::size_t from = 0) {
    for (std::size_t i = from; i < x.size(); ++i) {
        if (x[i] > threshold || x[i] < -threshold) return i;
    }
    return NOT_FOUND;
}

// Runs `process(sample) -> sample` over a copy of `in`.
template <class Process>
std::vector<float> run_per_sample(std::span<const float> in, Process&& process) {
    std::vector<float> out(in.begin(), in.end());
    for (float& s : out) s = process(s);
    return out;
}

// Runs `process(block, count)` in place over a copy of `in`, in blocks of 64.
template <class Process>
std::vector<float> run_blocks(std::span<const float> in, Process&& process, std::size_t block = 64) {
    std::vector<float> out(in.begin(), in.end());
    for (std::size_t i = 0; i < out.size(); i += block) {
        const std::size_t n = out.size() - i < block ? out.size() - i : block;
        process(out.data() + i, n);
    }
    return out;
}

// Gain in dB of a per-sample unit for a sine at `freq`: one second of
// settling, then the level of the next second against the input's.
template <class Process>
double gain_db_at(Process&& process, double freq, double rate) {
    const auto frames = static_cast<std::size_t>(2 * rate);
    const auto in = sine(freq, rate, frames, 0.25f);
    const auto out = run_per_sample(in, process);
    const std::size_t half = frames / 2;
    const std::span<const float> in_tail(in.data() + half, frames - half);
    const std::span<const float> out_tail(out.data() + half, frames - half);
    return to_db(goertzel_amplitude(out_tail, freq, rate) / goertzel_amplitude(in_tail, freq, rate));
}

}  // namespace varek::test
