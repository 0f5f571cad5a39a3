/*
 * Splits a window into the four panel rectangles, each clamped to what the earlier ones left.
 */
#include "editor/panel_layout.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

float usable(float size) {
    return std::isfinite(size) && size > 0.f ? size : 0.f;
}

}  // namespace

float bottom_panel_height() {
    const float content = PATTERN_EDITOR_HEIGHT + BOTTOM_SEPARATOR_SPACING + HEADER_STRIP_HEIGHT;
    // With the constants above the content needs 300 + 6 + 80 + 2 x 2 = 390 points, which is above
    // the 370 minimum.
    return std::max(BOTTOM_PANEL_MIN_HEIGHT, content + 2.f * PANEL_MARGIN_Y);
}

PanelLayout panel_layout(float width, float height) {
    const float w = usable(width);
    const float h = usable(height);
    PanelLayout layout;

    const float left_width = std::min(LEFT_PANEL_WIDTH, w);
    layout.left = {0.f, 0.f, left_width, h};

    // Example: a 1000 x 800 window gives left 145 x 800, bottom at y 410 sized 855 x 390, right at
    // x 900 sized 100 x 410, and central 755 x 410.
    const float rest_width = w - left_width;
    const float bottom_height = std::min(bottom_panel_height(), h);
    layout.bottom = {left_width, h - bottom_height, rest_width, bottom_height};

    const float upper_height = h - bottom_height;
    const float right_width = std::min(RIGHT_PANEL_WIDTH, rest_width);
    layout.right = {w - right_width, 0.f, right_width, upper_height};

    layout.central = {left_width, 0.f, rest_width - right_width, upper_height};
    return layout;
}

}  // namespace varek
