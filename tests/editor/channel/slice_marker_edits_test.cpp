// The slice editor's marker rules as plain functions: the normal form, adding
// near an existing marker, deleting, dragging, the count label and the regions.

#include "editor/channel/slice_marker_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace varek::slice_marker_edits_test {
namespace {

void expect_markers(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "marker " << i;
}

TEST(SliceMarkerEdits, NormalFormSortsSpacesAndClamps) {
    struct Case {
        std::vector<float> in;
        std::vector<float> out;
    };
    const Case cases[] = {
        {{0.5f, 0.502f, 0.503f}, {0.5f, 0.505f, 0.51f}},
        {{0.998f, 0.999f}, {0.998f, 1.f}},  // 1.003 clamped to the end
        {{0.999f, 1.f, 1.f}, {0.999f, 1.f, 1.f}},
        {{0.7f, 0.2f, 0.4f}, {0.2f, 0.4f, 0.7f}},
        {{0.3f}, {0.3f}},  // one marker: nothing to space
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> markers = c.in;
        normalize_slice_markers(markers);
        expect_markers(markers, c.out);
    }
}

TEST(SliceMarkerEdits, AddingIsBlockedWithinTheGapOfAMarkerAndKeepsTheListSorted) {
    std::vector<float> markers{0.497f};
    EXPECT_FALSE(add_slice_marker(markers, 0.5f));
    expect_markers(markers, {0.497f});

    markers = {0.494f};
    EXPECT_TRUE(add_slice_marker(markers, 0.5f));
    expect_markers(markers, {0.494f, 0.5f});

    // A click at 30 % of the width.
    markers = {0.5f};
    EXPECT_TRUE(add_slice_marker(markers, 0.3f));
    expect_markers(markers, {0.3f, 0.5f});

    // Outside the waveform: clamped to its ends.
    markers = {};
    EXPECT_TRUE(add_slice_marker(markers, 1.4f));
    EXPECT_TRUE(add_slice_marker(markers, -0.2f));
    expect_markers(markers, {0.f, 1.f});
}

TEST(SliceMarkerEdits, DeleteAndDragChangeOnlyTheirMarker) {
    std::vector<float> markers{0.2f, 0.4f, 0.6f};
    delete_slice_marker(markers, 1);
    expect_markers(markers, {0.2f, 0.6f});
    delete_slice_marker(markers, 5);
    expect_markers(markers, {0.2f, 0.6f});

    drag_slice_marker(markers, 0, 50.f, 500.f);
    expect_markers(markers, {0.3f, 0.6f});
    drag_slice_marker(markers, 1, 900.f, 500.f);  // past the right edge
    expect_markers(markers, {0.3f, 1.f});
    drag_slice_marker(markers, 0, -900.f, 500.f);
    expect_markers(markers, {0.f, 1.f});
    drag_slice_marker(markers, 0, 10.f, 0.f);  // a waveform without width moves nothing
    expect_markers(markers, {0.f, 1.f});
}

TEST(SliceMarkerEdits, NonFiniteMarkersGoAndTheRestAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> markers{0.4f, nan, 1.5f, -inf, -0.25f, inf, 0.1f};
    sanitize_slice_markers(markers);
    expect_markers(markers, {0.4f, 1.f, 0.f, 0.1f});
}

TEST(SliceMarkerEdits, CountLabelAndRegions) {
    EXPECT_EQ(slice_count_label({}), "0 slices");
    EXPECT_EQ(slice_count_label({0.5f}), "1 slice");
    EXPECT_EQ(slice_count_label({0.2f, 0.5f}), "2 slices");

    expect_markers(slice_region_bounds({}), {0.f, 1.f});
    expect_markers(slice_region_bounds({0.5f, 0.3f}), {0.f, 0.3f, 0.5f, 1.f});
    // Markers at the ends leave no empty region; repeats collapse.
    expect_markers(slice_region_bounds({0.f, 0.999f, 1.f, 1.f}), {0.f, 0.999f, 1.f});
}

}  // namespace
}  // namespace varek::slice_marker_edits_test
