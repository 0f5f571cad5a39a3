/*
 * Paints the automation area: a rounded field, grid lines at step boundaries thinned so that no
 * two stand closer than a point, and a bar with a dot for each stored value inside the block. Step
 * widths come from automation_step_width, and heights come from the range's position_of. The
 * picture therefore lines up with the steps and values that automation_canvas_edits reads from the
 * pointer.
 */
#include "editor/song/automation_canvas_picture.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

constexpr Rgba FIELD{20, 20, 25};
constexpr Rgba CANVAS_GRID{40, 40, 50};
constexpr Rgba BAR{0, 200, 255, 100};
constexpr Rgba DOT{0, 255, 255};
constexpr float FIELD_ROUNDING = 2.f;
constexpr float BAR_ROUNDING = 1.f;
constexpr float CANVAS_DOT_RADIUS = 3.f;

// Every how many steps a grid line is drawn: each one, unless the lines
// would stand closer than a point apart.
std::uint64_t grid_stride(float width, std::uint64_t length) {
    // Widths below 1 count as 1. A 300-point area with 1000 steps gets stride ceil(1000 / 300) =
    // 4; with 300 steps or fewer, every step gets a line.
    const float whole_points = std::floor(std::max(width, 1.f));
    if (float(length) <= whole_points) return 1;
    return std::uint64_t(std::ceil(double(length) / double(whole_points)));
}

}  // namespace

void automation_canvas_picture(Painter& painter, const AutomationArea& area, std::uint64_t length,
                               std::span<const AutomationPoint> points, LaneParamRange range) {
    painter.rect_filled(ImVec2(area.left, area.top), ImVec2(area.right, area.bottom), FIELD, FIELD_ROUNDING);
    const float step = automation_step_width(area, length);
    // Also stops on an infinite width, where the positions below would be meaningless.
    if (!(step > 0.f) || !std::isfinite(step)) return;

    const std::uint64_t stride = grid_stride(area.right - area.left, length);
    for (std::uint64_t v = 0; v <= length; v += stride) {
        const float x = area.left + step * float(v);
        painter.line(ImVec2(x, area.top), ImVec2(x, area.bottom), CANVAS_GRID, 1.f);
        // The last line drawn sits at the largest multiple of the stride not past length.
        if (length - v < stride) break;  // no wrap past the largest step
    }

    const float height = area.bottom - area.top;
    for (const AutomationPoint& point : points) {
        // Values stored past the end of the block are skipped.
        if (point.step >= length) continue;
        const float x = area.left + step * float(point.step);
        const float n = range.position_of(point.value);
        // A NaN position draws the bar flat on the bottom edge.
        const float y = area.bottom - (std::isnan(n) ? 0.f : n) * height;
        // The bar is one point narrower than its step, which leaves a gap between neighbouring
        // bars.
        painter.rect_filled(ImVec2(x, y), ImVec2(x + step - 1.f, area.bottom), BAR, BAR_ROUNDING);
        painter.circle_filled(ImVec2(x + step * 0.5f, y), CANVAS_DOT_RADIUS, DOT);
    }
}

}  // namespace varek
