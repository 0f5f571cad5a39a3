#pragma once
// Where the instrument's editor draws a widget, in pixels of its window, so
// that a test can click it in an editor it cannot look into (one inside the
// plug-in library a host loaded): the same editor code, fonts and window
// shell draw a window of the same size on the private X server, top-level
// in this process, while the widget registry records.
//
//     const auto zoom = test::instrument_widget_centre("125%##zoom");
//     test::xdotool_click(host_x + zoom->first, host_y + zoom->second);
//
// Threads: the test's thread.

#include <optional>
#include <string_view>
#include <utility>

namespace varek::test {

// The centre of the first widget labelled `label` in a new instance's
// editor window (its default size, host scale 1), after the layout settled;
// nothing when no such widget is drawn or no window opens.
std::optional<std::pair<int, int>> instrument_widget_centre(std::string_view label);
// The same centre in points: times the zoom, where a window at another zoom
// (of about the same size in points) draws it.
std::optional<std::pair<float, float>> instrument_widget_point(std::string_view label);

}  // namespace varek::test
