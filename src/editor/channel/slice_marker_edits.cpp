/*
 * Edits a slot's slice markers in place: adding rejects a spot too near a marker and re-sorts,
 * deleting and dragging change one index without re-sorting, and normalizing restores the sorted,
 * spaced order.
 */
#include "editor/channel/slice_marker_edits.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

bool near_a_marker(const std::vector<float>& markers, float position) {
    return std::any_of(markers.begin(), markers.end(),
                       [position](float m) { return std::abs(m - position) < MIN_SLICE_GAP; });
}

}  // namespace

void normalize_slice_markers(std::vector<float>& markers) {
    if (markers.size() < 2) return;
    std::sort(markers.begin(), markers.end());
    for (std::size_t k = 1; k < markers.size(); ++k) {
        // Each marker is compared with its already raised predecessor, so a tight cluster climbs
        // in gap-sized steps.
        if (markers[k] - markers[k - 1] < MIN_SLICE_GAP) markers[k] = markers[k - 1] + MIN_SLICE_GAP;
    }
    // Clamping after the spacing means markers pushed past 1 all land on exactly 1.
    for (float& m : markers) m = std::clamp(m, 0.f, 1.f);
}

bool add_slice_marker(std::vector<float>& markers, float position) {
    position = std::clamp(position, 0.f, 1.f);
    if (near_a_marker(markers, position)) return false;
    markers.push_back(position);
    if (markers.size() >= 2) std::sort(markers.begin(), markers.end());
    return true;
}

void delete_slice_marker(std::vector<float>& markers, std::size_t index) {
    if (index < markers.size()) markers.erase(markers.begin() + std::ptrdiff_t(index));
}

void drag_slice_marker(std::vector<float>& markers, std::size_t index, float dx, float width) {
    // The negated test also rejects a NaN width, so dx / width stays finite; dragging 15.6 points
    // on a 156-point waveform moves the marker by 0.1.
    if (index >= markers.size() || !(width > 0.f) || !std::isfinite(dx)) return;
    markers[index] = std::clamp(markers[index] + dx / width, 0.f, 1.f);
}

std::string slice_count_label(const std::vector<float>& markers) {
    std::string label = std::to_string(markers.size());
    label += markers.size() == 1 ? " slice" : " slices";
    return label;
}

std::vector<float> slice_region_bounds(const std::vector<float>& markers) {
    std::vector<float> bounds;
    bounds.reserve(markers.size() + 2);
    bounds.push_back(0.f);
    bounds.insert(bounds.end(), markers.begin(), markers.end());
    bounds.push_back(1.f);
    std::sort(bounds.begin(), bounds.end());
    // Only exact repeats go: a marker at 0 merges with the leading 0, so [0, 0.5] gives [0, 0.5,
    // 1].
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    return bounds;
}

}  // namespace varek
