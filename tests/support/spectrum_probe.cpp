/*
 * Estimates how strong a noisy signal is at one frequency by averaging squared Goertzel amplitudes
 * over back-to-back segments. It gets a band level by averaging that estimate over frequencies
 * spaced evenly in log frequency.
 */
#include "support/spectrum_probe.h"

#include <cmath>

#include "support/dsp_probe.h"

namespace varek::test {

double mean_power_at(std::span<const float> x, double freq, double sample_rate, std::size_t segment) {
    // A signal shorter than one segment has nothing to measure and reads as zero power.
    if (segment == 0 || x.size() < segment) return 0.0;
    double sum = 0.0;
    std::size_t count = 0;
    // A tail shorter than `segment` is dropped; e.g. 1000 samples in segments of 256 give three
    // segments and leave 232 unused.
    for (std::size_t start = 0; start + segment <= x.size(); start += segment, ++count) {
        const double a = goertzel_amplitude(x.subspan(start, segment), freq, sample_rate, true);
        sum += a * a;
    }
    return sum / double(count);
}

double mean_band_power(std::span<const float> x, double lo, double hi, double sample_rate,
                       std::size_t segment, int points) {
    double sum = 0.0;
    for (int i = 0; i < points; ++i) {
        // With a single point, t = 0.5 picks the geometric mean of lo and hi; e.g. lo 100 and hi
        // 400 measure at 200.
        const double t = points > 1 ? double(i) / double(points - 1) : 0.5;
        sum += mean_power_at(x, lo * std::pow(hi / lo, t), sample_rate, segment);
    }
    return sum / double(points);
}

}  // namespace varek::test
