/*
 * Draws sized labels, measures them, and paints framed groups for the channel columns. Each size
 * resolves through text_font to a baked face and a scale. sized_text pushes that face and scale
 * around one text call. boxed_group draws its body first and paints the box afterwards, once the
 * body's extent is known.
 */
#include "editor/channel/channel_text.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace varek {

namespace {

// The baked face nearest `size`; 0 keeps the window's current font size.
FontChoice text_font(float size, FontFace face) {
    // A size of 0 or less falls back to ImGui's current font size, so the face matches the
    // surrounding text.
    return editor_font(*ImGui::GetIO().Fonts, face, size > 0.f ? size : ImGui::GetFontSize());
}

}  // namespace

void sized_text(std::string_view text, float size, const Rgba* colour, FontFace face) {
    // ImGui's text calls read up to a terminator, which a string_view need not have; the copy
    // supplies one.
    const std::string owned(text);
    const FontChoice font = text_font(size, face);
    ImGui::PushFont(font.font);
    ImGui::SetWindowFontScale(font.scale);
    if (colour != nullptr) {
        ImGui::TextColored(im_colour_vec(*colour), "%s", owned.c_str());
    } else {
        ImGui::TextUnformatted(owned.c_str());
    }
    // The scale is reset before the font is popped, so later text in the window is not scaled.
    ImGui::SetWindowFontScale(1.f);
    ImGui::PopFont();
}

float sized_text_width(std::string_view text, float size, FontFace face) {
    const FontChoice font = text_font(size, face);
    return font.font->CalcTextSizeA(font.size, FLT_MAX, 0.f, text.data(), text.data() + text.size()).x;
}

void column_separator(float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The 1-point dummy advances the layout; the line is drawn along its top edge.
    ImGui::Dummy(ImVec2(width, 1.f));
    ImGui::GetWindowDrawList()->AddLine(at, ImVec2(at.x + width, at.y),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
}

BoxStyle group_box_style() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec4 border = style.Colors[ImGuiCol_Border];
    BoxStyle box;
    // Style colours are 0..1 floats; times 255 and truncated they become 8-bit channels, so 0.5
    // gives 127.
    box.stroke = Rgba{std::uint8_t(border.x * 255.f), std::uint8_t(border.y * 255.f),
                      std::uint8_t(border.z * 255.f), std::uint8_t(border.w * 255.f)};
    box.stroke_width = 1.f;
    box.rounding = std::max(style.FrameRounding, 2.f);
    box.margin = 6.f;
    return box;
}

void boxed_group(float inner_width, const BoxStyle& style, const std::function<void()>& body) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImDrawListSplitter splitter;
    // Two draw channels: the body goes to channel 1 and the box, painted later, to channel 0, so
    // Merge puts the box behind the widgets.
    splitter.Split(list, 2);
    splitter.SetCurrentChannel(list, 1);

    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(ImVec2(start.x + style.margin, start.y + style.margin));
    ImGui::BeginGroup();
    if (inner_width > 0.f) ImGui::PushItemWidth(inner_width);
    body();
    if (inner_width > 0.f) ImGui::PopItemWidth();
    ImGui::EndGroup();
    const ImVec2 content_min = ImGui::GetItemRectMin();
    const ImVec2 content_max = ImGui::GetItemRectMax();
    // With a fixed inner width the box spans all of it even if the content is narrower; otherwise
    // it ends at the content's right edge.
    const float right = inner_width > 0.f ? content_min.x + inner_width : content_max.x;
    // The box's far corner; a dummy there makes the outer group (and the
    // layout after it) take the margins too.
    const ImVec2 box_max(right + style.margin, content_max.y + style.margin);
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(box_max.x - start.x, box_max.y - start.y));
    ImGui::EndGroup();

    splitter.SetCurrentChannel(list, 0);
    if (style.fill.a > 0) list->AddRectFilled(start, box_max, im_colour(style.fill), style.rounding);
    if (style.stroke.a > 0 && style.stroke_width > 0.f) {
        const float half = style.stroke_width * 0.5f;
        list->AddRect(ImVec2(start.x + half, start.y + half), ImVec2(box_max.x - half, box_max.y - half),
                      im_colour(style.stroke), style.rounding, ImDrawFlags_None, style.stroke_width);
    }
    splitter.Merge(list);
}

}  // namespace varek
