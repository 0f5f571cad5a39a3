/*
 * Each drawing call appends one record to primitives, in call order: its kind, its points, its
 * colour and the widths or radius it was given. of_kind filters those records by kind.
 */
#include "support/editor/recording_painter.h"

namespace varek::test {

using Kind = PaintedPrimitive::Kind;

void RecordingPainter::line(ImVec2 from, ImVec2 to, Rgba colour, float width) {
    primitives.push_back({Kind::Line, {from, to}, colour, width});
}

void RecordingPainter::polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) {
    // The whole point span is copied; rounding stays 0 so that closed lands in its own field.
    primitives.push_back({Kind::Polyline, {points.begin(), points.end()}, colour, width, 0.f, closed});
}

void RecordingPainter::rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) {
    primitives.push_back({Kind::RectFilled, {min, max}, colour, 0.f, rounding});
}

void RecordingPainter::rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) {
    primitives.push_back({Kind::RectOutline, {min, max}, colour, width, rounding});
}

void RecordingPainter::circle_filled(ImVec2 centre, float radius, Rgba colour) {
    // The radius fills the field right after colour; the outline version adds width after it.
    primitives.push_back({Kind::CircleFilled, {centre}, colour, radius});
}

void RecordingPainter::circle_outline(ImVec2 centre, float radius, Rgba colour, float width) {
    primitives.push_back({Kind::CircleOutline, {centre}, colour, radius, width});
}

void RecordingPainter::convex_filled(std::span<const ImVec2> points, Rgba colour) {
    primitives.push_back({Kind::ConvexFilled, {points.begin(), points.end()}, colour});
}

void RecordingPainter::image(ImTextureID, ImVec2 min, ImVec2 max, ImVec2, ImVec2, Rgba tint) {
    // Keeps only the rectangle and tint; the texture and UV coordinates are dropped.
    primitives.push_back({Kind::Image, {min, max}, tint});
}

// Returns pointers into primitives, which stop being valid once primitives grows or is cleared.
std::vector<const PaintedPrimitive*> RecordingPainter::of_kind(Kind kind) const {
    std::vector<const PaintedPrimitive*> found;
    for (const PaintedPrimitive& p : primitives) {
        if (p.kind == kind) found.push_back(&p);
    }
    return found;
}

}  // namespace varek::test
