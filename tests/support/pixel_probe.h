#pragma once
// Comparing a probed pixel with the colour a Part gives, with a tolerance
// for the renderer's rounding, and a readable text of a pixel for messages.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/gui/rgba_image.h"

namespace varek::test {

inline bool near_colour(RgbaPixel got, RgbaPixel want, int tolerance = 2) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

inline std::string colour_text(RgbaPixel p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "(%d, %d, %d)", p.r, p.g, p.b);
    return buffer;
}

}  // namespace varek::test
