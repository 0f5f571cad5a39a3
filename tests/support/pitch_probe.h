#pragma once
// Period measurement for signals with rich harmonics, where zero crossings
// are not one per cycle: the lag of the strongest normalised autocorrelation.

#include <cstddef>
#include <span>

namespace varek::test {

// Period in samples (interpolated between lags) of the strongest normalised
// autocorrelation peak with a lag in [min_lag, max_lag]; 0 when the signal
// is too short or silent.
double autocorrelation_period(std::span<const float> x, std::size_t min_lag, std::size_t max_lag);

// Normalised autocorrelation of x at a whole-sample lag (1 for a signal that
// repeats exactly after `lag` samples).
double autocorrelation(std::span<const float> x, std::size_t lag);

}  // namespace varek::test
