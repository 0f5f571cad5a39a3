#pragma once
// What the editor's pictures draw through: a handful of primitives in screen
// points with straight-alpha colours. The product paints into an ImGui draw
// list (DrawListPainter); tests hand a recording painter to the same picture
// code and check the primitives without a GPU.
//
// A colour with alpha 0 still reaches the painter; the ImGui painter then
// draws nothing, as ImGui does.
//
// Threads: GUI thread.

#include <imgui.h>

#include <span>
#include <string_view>

#include "framework/gui/editor_fonts.h"
#include "widgets/rgba.h"

namespace varek {

class Painter {
public:
    virtual ~Painter() = default;

    virtual void line(ImVec2 from, ImVec2 to, Rgba colour, float width) = 0;
    // An open (or closed) chain of segments through `points`.
    virtual void polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) = 0;
    virtual void rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) = 0;
    // The stroke is centred on the rectangle's edge; a stroke meant to lie
    // inside is drawn on a rectangle shrunk by half its width.
    virtual void rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) = 0;
    virtual void circle_filled(ImVec2 centre, float radius, Rgba colour) = 0;
    virtual void circle_outline(ImVec2 centre, float radius, Rgba colour, float width) = 0;
    // A convex polygon, filled, without outline. Its edges are not smoothed,
    // so polygons that share an edge tile without a seam.
    virtual void convex_filled(std::span<const ImVec2> points, Rgba colour) = 0;
    // A texture over [min, max] with texture coordinates uv_min..uv_max, tinted.
    virtual void image(ImTextureID texture, ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max,
                       Rgba tint) = 0;
    // `text` at `size` points in the current font's face, its top-left
    // corner at `top_left`.
    virtual void text(ImVec2 top_left, std::string_view text, Rgba colour, float size) = 0;
    // The size `text` takes at `size` points.
    virtual ImVec2 text_size(std::string_view text, float size) const = 0;
    // The screen pixels across one point: the editor's zoom times the host's
    // scale. Text smaller than a few pixels stops reading.
    virtual float pixels_per_point() const = 0;

    // `text` centred on `centre`.
    void text_centred(ImVec2 centre, std::string_view text, Rgba colour, float size);
    // `text` with its top-right corner at `top_right`.
    void text_right(ImVec2 top_right, std::string_view text, Rgba colour, float size);
};

// Paints into an ImGui draw list (the window's, usually).
class DrawListPainter final : public Painter {
public:
    // `alpha` scales every colour's opacity: ImGui's style alpha, so that a
    // picture inside a disabled block dims as its widgets do.
    explicit DrawListPainter(ImDrawList& list, float alpha = 1.f) : list_(list), alpha_(alpha) {}

    void line(ImVec2 from, ImVec2 to, Rgba colour, float width) override;
    void polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) override;
    void rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) override;
    void rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) override;
    void circle_filled(ImVec2 centre, float radius, Rgba colour) override;
    void circle_outline(ImVec2 centre, float radius, Rgba colour, float width) override;
    void convex_filled(std::span<const ImVec2> points, Rgba colour) override;
    void image(ImTextureID texture, ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max, Rgba tint) override;
    void text(ImVec2 top_left, std::string_view text, Rgba colour, float size) override;
    ImVec2 text_size(std::string_view text, float size) const override;
    // The frame's, as the window shell sets it; 1 where nothing set it.
    float pixels_per_point() const override;

private:
    ImU32 paint_colour(Rgba rgba) const;
    // The baked font that draws `size` points in the current font's face.
    static FontChoice font_for(float size);

    ImDrawList& list_;
    float alpha_ = 1.f;
};

}  // namespace varek
