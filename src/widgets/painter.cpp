#include "widgets/painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace varek {
namespace {

// Enough segments that a knob-sized circle looks round at any zoom; ImGui
// would pick a count from its tessellation setting otherwise, which a test
// of the draw list cannot foresee.
constexpr int CIRCLE_SEGMENTS = 48;

}  // namespace

ImU32 DrawListPainter::paint_colour(Rgba rgba) const {
    if (alpha_ < 1.f) rgba.a = std::uint8_t(std::lround(float(rgba.a) * std::clamp(alpha_, 0.f, 1.f)));
    return im_colour(rgba);
}

void DrawListPainter::line(ImVec2 from, ImVec2 to, Rgba colour, float width) {
    list_.AddLine(from, to, paint_colour(colour), width);
}

void DrawListPainter::polyline(std::span<const ImVec2> points, Rgba colour, float width, bool closed) {
    if (points.size() < 2) return;
    list_.AddPolyline(points.data(), int(points.size()), paint_colour(colour),
                      closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
}

void DrawListPainter::rect_filled(ImVec2 min, ImVec2 max, Rgba colour, float rounding) {
    list_.AddRectFilled(min, max, paint_colour(colour), rounding);
}

void DrawListPainter::rect_outline(ImVec2 min, ImVec2 max, Rgba colour, float rounding, float width) {
    list_.AddRect(min, max, paint_colour(colour), rounding, ImDrawFlags_None, width);
}

void DrawListPainter::circle_filled(ImVec2 centre, float radius, Rgba colour) {
    list_.AddCircleFilled(centre, radius, paint_colour(colour), CIRCLE_SEGMENTS);
}

void DrawListPainter::circle_outline(ImVec2 centre, float radius, Rgba colour, float width) {
    list_.AddCircle(centre, radius, paint_colour(colour), CIRCLE_SEGMENTS, width);
}

void DrawListPainter::convex_filled(std::span<const ImVec2> points, Rgba colour) {
    if (points.size() < 3) return;
    // Without the anti-aliased fringe, polygons that share an edge tile
    // exactly; with it, each shared edge shows as a faint seam.
    const ImDrawListFlags flags = list_.Flags;
    list_.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    list_.AddConvexPolyFilled(points.data(), int(points.size()), paint_colour(colour));
    list_.Flags = flags;
}

void DrawListPainter::image(ImTextureID texture, ImVec2 min, ImVec2 max, ImVec2 uv_min, ImVec2 uv_max,
                            Rgba tint) {
    list_.AddImage(texture, min, max, uv_min, uv_max, paint_colour(tint));
}

void DrawListPainter::text(ImVec2 top_left, std::string_view text, Rgba colour, float size) {
    const FontChoice font = font_for(size);
    list_.AddText(font.font, font.size, top_left, paint_colour(colour), text.data(),
                  text.data() + text.size());
}

ImVec2 DrawListPainter::text_size(std::string_view text, float size) const {
    const FontChoice font = font_for(size);
    return font.font->CalcTextSizeA(font.size, FLT_MAX, 0.f, text.data(), text.data() + text.size());
}

float DrawListPainter::pixels_per_point() const {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    return scale > 0.f && std::isfinite(scale) ? scale : 1.f;
}

FontChoice DrawListPainter::font_for(float size) {
    // The current font's face at its own bake of `size`: a larger bake
    // scaled down would lose the one-pixel strokes of small text.
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    FontChoice font = editor_font(atlas, editor_font_face(atlas, ImGui::GetFont()), size);
    if (font.font == nullptr) {
        font.font = ImGui::GetFont();
        font.size = size;
    }
    return font;
}

void Painter::text_centred(ImVec2 centre, std::string_view text, Rgba colour, float size) {
    const ImVec2 extent = text_size(text, size);
    this->text(ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), text, colour, size);
}

void Painter::text_right(ImVec2 top_right, std::string_view text, Rgba colour, float size) {
    this->text(ImVec2(top_right.x - text_size(text, size).x, top_right.y), text, colour, size);
}

}  // namespace varek
