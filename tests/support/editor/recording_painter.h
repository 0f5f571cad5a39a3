#pragma once
// A painter that keeps every primitive a picture draws, in order, so a test
// can check shapes, colours and widths without a GPU.

#include <string>
#include <string_view>
#include <vector>

#include "widgets/painter.h"

namespace varek::test {

struct PaintedShape {
    enum class Kind {
        Line,
        Polyline,
        RectFilled,
        RectOutline,
        CircleFilled,
        CircleOutline,
        ConvexFilled,
        Image,
        Text
    };
    Kind kind = Kind::Line;
    std::vector<ImVec2> points{};  // line: from, to; rectangles: min, max; circles: centre
    Rgba colour{};
    float width = 0.f;   // strokes
    float radius = 0.f;  // circles; rounding for rectangles
    bool closed = false;
    ImTextureID texture = nullptr;
    ImVec2 uv_min{};
    ImVec2 uv_max{};
    std::string text{};  // text: what was written; `radius` holds its size, points[0] its corner
};

class RecordingPainter final : public Painter {
public:
    using Kind = PaintedShape::Kind;

    void line(ImVec2 from, ImVec2 to, Rgba colour, float width) override {
        shapes.push_back({Kind::Line, {from, to}, colour, width});
    }
    void polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) override {
        PaintedShape shape{Kind::Polyline, {points.begin(), points.end()}, colour, width};
        shape.closed = closed;
        shapes.push_back(shape);
    }
    void rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) override {
        shapes.push_back({Kind::RectFilled, {min, max}, colour, 0.f, rounding});
    }
    void rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) override {
        shapes.push_back({Kind::RectOutline, {min, max}, colour, width, rounding});
    }
    void circle_filled(ImVec2 centre, float radius, Rgba colour) override {
        shapes.push_back({Kind::CircleFilled, {centre}, colour, 0.f, radius});
    }
    void circle_outline(ImVec2 centre, float radius, Rgba colour, float width) override {
        shapes.push_back({Kind::CircleOutline, {centre}, colour, width, radius});
    }
    void convex_filled(std::span<const ImVec2> points, Rgba colour) override {
        shapes.push_back({Kind::ConvexFilled, {points.begin(), points.end()}, colour});
    }
    void image(ImTextureID texture, ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max,
               Rgba tint) override {
        PaintedShape shape{Kind::Image, {min, max}, tint};
        shape.texture = texture;
        shape.uv_min = uv_min;
        shape.uv_max = uv_max;
        shapes.push_back(shape);
    }

    void text(ImVec2 top_left, std::string_view text, Rgba colour, float size) override {
        PaintedShape shape{Kind::Text, {top_left}, colour, 0.f, size};
        shape.text = std::string(text);
        shapes.push_back(shape);
    }
    // Text measures half its size per byte across and its size down.
    ImVec2 text_size(std::string_view text, float size) const override {
        return ImVec2(0.5f * size * float(text.size()), size);
    }
    // A picture painted as at 100 %.
    float pixels_per_point() const override { return 1.f; }

    // The texts written, in drawing order.
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const PaintedShape& shape : shapes) {
            if (shape.kind == Kind::Text) found.push_back(shape.text);
        }
        return found;
    }

    // The shapes of one kind, in drawing order.
    std::vector<PaintedShape> of(Kind kind) const {
        std::vector<PaintedShape> found;
        for (const PaintedShape& shape : shapes) {
            if (shape.kind == kind) found.push_back(shape);
        }
        return found;
    }

    std::vector<PaintedShape> shapes;
};

}  // namespace varek::test
