/*
 * Builds slice ranges in percent from marker fractions, and drops non-finite markers before
 * clamping the rest to 0..1.
 */
#include "models/slice_boundaries.h"

#include <algorithm>
#include <cmath>

namespace varek {

std::vector<SliceBoundary> slice_boundaries_from_markers(std::span<const float> markers) {
    std::vector<SliceBoundary> slices;
    slices.reserve(markers.size() + 1);
    float start = 0.f;
    for (const float marker : markers) {
        // A NaN percent would reach the voice's sample position.
        const float percent = std::isnan(marker) ? 0.f : marker * 100.f;
        slices.push_back({start, percent});
        // Each slice starts where the last ended, so markers 0.25, 0.75 give (0, 25), (25, 75),
        // then (75, 100).
        start = percent;
    }
    slices.push_back({start, 100.f});
    return slices;
}

void sanitize_slice_markers(std::vector<float>& markers) {
    std::erase_if(markers, [](float m) { return !std::isfinite(m); });
    for (float& m : markers) m = std::clamp(m, 0.f, 1.f);
}

}  // namespace varek
