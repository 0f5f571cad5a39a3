#pragma once
// A channel's slices from the slice markers of its sample: markers are
// fractions 0..1 of the sample's length where one slice ends and the next
// begins; the slices are their gaps, in percent, from 0 to 100.

#include <span>
#include <vector>

#include "models/channel_pattern.h"

namespace varek {

// Any thread. Markers m1..mn give (0, 100 m1), (100 m1, 100 m2), ...,
// (100 mn, 100); no markers give the whole sample, (0, 100). Markers are
// taken in the order given. A marker that is not a number counts as 0.
std::vector<SliceBoundary> slice_boundaries_from_markers(std::span<const float> markers);

// Any thread. Markers that are not finite numbers go and the rest are
// clamped to 0..1, in their order. Markers read from a file pass through
// here, and the slice editor applies it at every frame, so a NaN never
// reaches a sort or a sample position.
void sanitize_slice_markers(std::vector<float>& markers);

}  // namespace varek
