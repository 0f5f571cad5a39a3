/*
 * Measures a signal's period by normalised autocorrelation. autocorrelation_period scores each lag
 * from one below min_lag to one above max_lag, takes the strongest lag in range, then refines it
 * with a parabola through that lag and its two neighbours.
 */
#include "support/pitch_probe.h"

#include <cmath>
#include <vector>

namespace varek::test {

// Centres on the whole signal's mean, but sums only the size - lag overlapping pairs. A side with
// no variance, such as silence, gives 0.
double autocorrelation(std::span<const float> x, std::size_t lag) {
    if (lag >= x.size()) return 0.0;
    const std::size_t n = x.size() - lag;
    double mean = 0.0;
    for (float v : x) mean += v;
    mean /= double(x.size());
    double cross = 0.0, a = 0.0, b = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = x[i] - mean;
        const double v = x[i + lag] - mean;
        cross += u * v;
        a += u * u;
        b += v * v;
    }
    return a > 0.0 && b > 0.0 ? cross / std::sqrt(a * b) : 0.0;
}

double autocorrelation_period(std::span<const float> x, std::size_t min_lag, std::size_t max_lag) {
    // max_lag + 1 must still be a lag below the size, and min_lag ≥ 1 lets best - 1 exist.
    if (min_lag < 1 || max_lag + 2 >= x.size() || min_lag > max_lag) return 0.0;
    std::vector<double> r(max_lag + 2, 0.0);
    for (std::size_t lag = min_lag - 1; lag <= max_lag + 1; ++lag) r[lag] = autocorrelation(x, lag);
    std::size_t best = min_lag;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag)
        if (r[lag] > r[best]) best = lag;
    // A best score ≤ 0 means nothing repeats, so the result is 0.
    if (r[best] <= 0.0) return 0.0;
    // Parabola through the peak and its neighbours.
    const double left = r[best - 1], mid = r[best], right = r[best + 1];
    const double denom = left - 2.0 * mid + right;
    // The shift is taken only at a true peak (denom < 0). Example: left 0.6, mid 0.9, right 0.8
    // gives denom -0.4 and shift 0.25.
    const double shift = denom < 0.0 ? 0.5 * (left - right) / denom : 0.0;
    return double(best) + shift;
}

}  // namespace varek::test
