#pragma once
// Text and frames the channel columns share: a label at a given size, and
// a box drawn behind a group of widgets that fits the group.
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <functional>
#include <string_view>

#include "framework/gui/editor_fonts.h"
#include "widgets/rgba.h"

namespace varek {

// A label at `size` points (0: the default size) in `face`, in `colour`
// when given.
void sized_text(std::string_view text, float size, const Rgba* colour = nullptr,
                FontFace face = FontFace::Regular);

// The width sized_text gives `text`.
float sized_text_width(std::string_view text, float size, FontFace face = FontFace::Regular);

// A horizontal line `width` points long at the cursor (ImGui's own
// separator would run to the window's edge).
void column_separator(float width);

struct BoxStyle {
    Rgba fill{0, 0, 0, 0};
    Rgba stroke{0, 0, 0, 0};
    float stroke_width = 0.f;
    float rounding = 0.f;
    float margin = 0.f;  // on every side
};

// The box of every column of the channel editor: a faint dark fill, a grey
// outline, 8 points of margin.
inline constexpr BoxStyle COLUMN_BOX{Rgba{0, 0, 0, 20}, Rgba{60, 60, 60, 255}, 1.f, 4.f, 8.f};

// The style ImGui gives a group frame: its own outline colour and rounding.
BoxStyle group_box_style();

// `body` in a group whose content is exactly `inner_width` wide (0: as wide
// as the content), inside `style`'s margins, with the box painted behind it.
void boxed_group(float inner_width, const BoxStyle& style, const std::function<void()>& body);

}  // namespace varek
