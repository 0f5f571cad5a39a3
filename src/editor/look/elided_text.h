#pragma once
// A label cut to the room it has: the longest start of the text, in whole
// characters, followed by "…", so that a long name never widens its button
// past its panel's edge. The caller shows the whole text on hover.
//
// Threads: any, with a measure that is; the ImGui one on the GUI thread
// inside a frame, in the font the label is drawn with.

#include <functional>
#include <string>
#include <string_view>

namespace varek {

// How wide a text is drawn.
using TextWidth = std::function<float(std::string_view)>;

// `text` itself when `width(text)` is at most `max_width`; else its longest
// start that fits with "…" after it (trailing spaces dropped), or "…" alone.
std::string elide_to_width(std::string_view text, float max_width, const TextWidth& width);

// GUI thread. The width of `text` in the current font (### and after not drawn).
float imgui_text_width(std::string_view text);

}  // namespace varek
