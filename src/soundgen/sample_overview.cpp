/*
 * Turns a sample into 256 peak points scaled to 0..1. The bucket length spreads the points evenly
 * over the samples, bucket_peaks takes each bucket's largest magnitude, and normalize_overview
 * divides by the loudest point so that it becomes 1.
 */
#include "soundgen/sample_overview.h"

#include <algorithm>
#include <cmath>

namespace varek {

namespace {

// The smallest divisor normalizing uses, so an all-zero overview is never divided by zero.
constexpr float PEAK_FLOOR = 1e-6f;

}  // namespace

std::size_t overview_bucket_length(std::size_t sample_count) {
    // Example: 1000 samples give 3 per point, so the last 232 samples are never looked at. Fewer
    // than 256 samples give 1, and the points past the end stay 0.
    return std::max<std::size_t>(sample_count / OVERVIEW_POINTS, 1);
}

SampleOverview bucket_peaks(std::span<const float> samples, std::size_t bucket_length) {
    SampleOverview peaks{};
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < OVERVIEW_POINTS; ++i) {
        const std::size_t begin = i * bucket_length;
        if (begin >= n) {
            break;
        }
        const std::size_t end = std::min(begin + bucket_length, n);
        float peak = 0.f;
        for (std::size_t k = begin; k < end; ++k) {
            const float a = std::fabs(samples[k]);
            if (a > peak) {  // false for NaN
                peak = a;
            }
        }
        peaks[i] = peak;
    }
    return peaks;
}

SampleOverview normalize_overview(const SampleOverview& peaks) {
    float largest = 0.f;
    for (float p : peaks) {
        if (p > largest) {
            largest = p;
        }
    }
    const float divisor = std::max(largest, PEAK_FLOOR);
    SampleOverview out;
    std::transform(peaks.begin(), peaks.end(), out.begin(), [divisor](float p) { return p / divisor; });
    return out;
}

SampleOverview build_sample_overview(std::span<const float> samples) {
    return normalize_overview(bucket_peaks(samples, overview_bucket_length(samples.size())));
}

}  // namespace varek
