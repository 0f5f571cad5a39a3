#pragma once
// A painter that keeps every primitive a picture draws, in order, so a test
// can check what was drawn, where and in which colour without a GPU.

#include <imgui.h>

#include <cstddef>
#include <span>
#include <vector>

#include "widgets/painter.h"

namespace varek::test {

struct PaintedPrimitive {
    enum class Kind {
        Line,
        Polyline,
        RectFilled,
        RectOutline,
        CircleFilled,
        CircleOutline,
        ConvexFilled,
        Image
    };
    Kind kind = Kind::Line;
    std::vector<ImVec2> points;  // line: from, to; rects: min, max; circles: centre
    Rgba colour;
    float width = 0.f;  // stroke width; radius for circles
    float rounding = 0.f;
    bool closed = false;
};

class RecordingPainter final : public Painter {
public:
    void line(ImVec2 from, ImVec2 to, Rgba colour, float width) override;
    void polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) override;
    void rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) override;
    void rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) override;
    void circle_filled(ImVec2 centre, float radius, Rgba colour) override;
    void circle_outline(ImVec2 centre, float radius, Rgba colour, float width) override;
    void convex_filled(std::span<const ImVec2> points, Rgba colour) override;
    void image(ImTextureID texture, ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max, Rgba tint) override;

    // The primitives of one kind, in drawing order.
    std::vector<const PaintedPrimitive*> of_kind(PaintedPrimitive::Kind kind) const;

    std::vector<PaintedPrimitive> primitives;
};

}  // namespace varek::test
