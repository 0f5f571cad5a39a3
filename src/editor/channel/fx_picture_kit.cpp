/*
 * Implements the picture helpers: placing text by an anchor, drawing segments, and clamping and
 * rounding the values the pictures draw from.
 */
#include "editor/channel/fx_picture_kit.h"

#include <algorithm>
#include <cmath>

namespace varek {

void anchored_text(Painter& painter, ImVec2 at, TextAnchor anchor, std::string_view text, Rgba colour,
                   float size) {
    const ImVec2 extent = painter.text_size(text, size);
    // This relies on the enum's order. RightBottom (8) gives column 2 and row 2, so the whole
    // extent is subtracted and the text's bottom-right corner lands on `at`.
    const int column = int(anchor) % 3;  // left, centre, right
    const int row = int(anchor) / 3;     // top, centre, bottom
    const ImVec2 top_left(at.x - extent.x * 0.5f * float(column), at.y - extent.y * 0.5f * float(row));
    painter.text(top_left, text, colour, size);
}

void paint_segments(Painter& painter, std::span<const ImVec2> points, Rgba colour, float width) {
    for (std::size_t i = 1; i < points.size(); ++i) painter.line(points[i - 1], points[i], colour, width);
}

std::uint8_t alpha_of(float value) {
    // The negated test sends NaN to 0 as well; 300 gives 255 and 12.9 gives 12.
    if (!(value > 0.f)) return 0;
    return std::uint8_t(std::min(value, 255.f));
}

float clamp01(float value) {
    if (!(value > 0.f)) return 0.f;
    return std::min(value, 1.f);
}

float round_half_away(float value) {
    return std::round(value);
}

}  // namespace varek
