#pragma once
// Spectra of noisy signals: power at a frequency averaged over many windowed
// segments (a Welch estimate), steady enough to compare bands.

#include <cstddef>
#include <span>

namespace varek::test {

// Mean power (squared Goertzel amplitude) at `freq`, averaged over the
// non-overlapping Hann-windowed segments of `segment` samples in `x`. For
// noise, its ratio between two frequencies is the ratio of the spectral
// densities there.
double mean_power_at(std::span<const float> x, double freq, double sample_rate, std::size_t segment);

// Mean power averaged over `points` frequencies spread evenly (in log
// frequency) across [lo, hi]: a smoother band level than a single frequency.
double mean_band_power(std::span<const float> x, double lo, double hi, double sample_rate,
                       std::size_t segment, int points = 8);

}  // namespace varek::test
