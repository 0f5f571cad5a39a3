#pragma once
// The display's scale as the desktop sets it: the X resource "Xft.dpi"
// (which desktops set from their scaling setting) over the 96 DPI of a
// scale of 1.
//
// Threads: the main thread (it opens a connection to the X server).

#include <optional>
#include <string_view>

namespace varek {

// Any thread. The "Xft.dpi" value in the text of the X server's resource
// database (XResourceManagerString), or nothing when it holds none.
std::optional<float> xft_dpi_from_resources(std::string_view resources);

// Any thread. DPI / 96 in 32-bit float; a DPI of 0 (or below, or not a
// number) gives 1.
float dpi_scale_from_dpi(float dpi);

// Main thread. The scale for $DISPLAY's "Xft.dpi"; 1 without a display or
// without the resource.
float system_dpi_scale();

}  // namespace varek
