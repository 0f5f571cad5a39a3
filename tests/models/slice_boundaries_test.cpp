/*
 * Checks how slice_boundaries_from_markers turns marker fractions into percent slices. No markers
 * give one slice from 0 to 100, markers 0.25 and 0.5 cut at 25 and 50, and a NaN marker yields an
 * empty slice at 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/slice_boundaries.h"

namespace varek {
namespace {

TEST(SliceBoundaries, MarkersSplitTheSampleIntoPercentSlices) {
    struct Case {
        std::vector<float> markers;
        std::vector<SliceBoundary> slices;
    };
    const Case cases[] = {
        {{}, {{0.f, 100.f}}},
        {{0.25f, 0.5f}, {{0.f, 25.f}, {25.f, 50.f}, {50.f, 100.f}}},
        {{0.9f}, {{0.f, 90.f}, {90.f, 100.f}}},
        {{NAN}, {{0.f, 0.f}, {0.f, 100.f}}},
    };
    for (const Case& c : cases) EXPECT_EQ(slice_boundaries_from_markers(c.markers), c.slices);
}

}  // namespace
}  // namespace varek
