#pragma once
// Checks that text draws with real glyphs: the characters of a text that a
// font would draw with its fallback glyph, and the fallback glyphs a drawn
// frame actually holds. The label walk tests use both: the first to name
// the label, the second to miss nothing a frame draws.
//
// Threads: any, for fonts and draw data nobody changes meanwhile.

#include <cstddef>
#include <string_view>
#include <vector>

struct ImDrawData;
struct ImFont;
struct ImFontAtlas;

namespace varek {

// The characters of `text` (as drawn: after drawn_text) that `font` has no
// glyph for, in order of appearance.
std::vector<char32_t> missing_glyphs(const ImFont& font, std::string_view text);

// How many glyphs in `draw_data` are the fallback glyph of one of `atlas`'s
// fonts: text whose characters the atlas lacks.
std::size_t fallback_glyphs_drawn(const ImDrawData& draw_data, const ImFontAtlas& atlas);

}  // namespace varek
