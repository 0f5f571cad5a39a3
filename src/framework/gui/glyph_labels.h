#pragma once
// Texts with characters the font atlas cannot hold as they are. Our ImGui
// keeps 16-bit characters, so everything above U+FFFF (the emoji of the
// editor's labels) is drawn from glyphs that the atlas builder rasterises
// into private-use code points; a few characters that no embedded font has
// are drawn as a look-alike that one has. Texts are translated when drawn;
// a widget's id stays on its original text ("shown###original"), so a
// translated label keeps the id, and the state, of the text in the code.
//
// Threads: any (the tables are constant).

#include <span>
#include <string>
#include <string_view>

namespace varek {

// A character drawn from another code point.
struct GlyphSubstitute {
    char32_t original;
    char32_t drawn;
};

// The characters above U+FFFF that the atlas holds, each at
// WIDE_GLYPH_FIRST + its index. A label with a wide character that is not
// listed here draws the fallback glyph (the label walk test finds it): add
// the character here.
std::span<const char32_t> wide_glyph_characters();
inline constexpr char32_t WIDE_GLYPH_FIRST = 0xE000;

// Characters of the basic plane that no embedded font has, and what they
// are drawn as.
std::span<const GlyphSubstitute> glyph_look_alikes();

// The code point `c` is drawn from: itself, its private-use code point or
// its look-alike. A wide character without a glyph stays as it is.
char32_t drawn_code_point(char32_t c);

// A plain text as it is drawn. Returns `text` itself when nothing changes
// (no allocation); otherwise the translation, written into `storage`.
std::string_view drawn_text(std::string_view text, std::string& storage);

// A widget label as it is drawn: the shown part translated, the id kept on
// the original ("shown###original", or "shown###id" for a label that had
// its own "###id"). Returns `label` itself when nothing changes.
std::string_view drawn_label(std::string_view label, std::string& storage);

}  // namespace varek
